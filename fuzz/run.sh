#!/bin/sh
# Builds the fuzz targets with clang in their own build folder and runs each for
# a short while. Exits non-zero when a target crashes or fails an assertion.
# Needs the Debian packages clang and libclang-rt-14-dev (libFuzzer, sanitizers).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${QUIRN_FUZZ_BUILD:-$here/../build-fuzz}
seconds=${QUIRN_FUZZ_SECONDS:-20}

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${QUIRN_FUZZ_CXX:-clang++}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# New inputs go to a scratch corpus; the encoding fixtures seed both targets.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in decode_text_fuzz base64_decode_fuzz; do
  echo "== $target (${seconds}s)"
  mkdir "$scratch/$target"
  "$build/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$scratch/$target" "$here/../tests/cpp/fixtures/encodings"
done
