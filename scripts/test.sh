#!/usr/bin/env bash
# Builds everything and runs every test: C++ unit tests (CTest), front-end unit
# tests (Node + jsdom), the fuzzers briefly, a browser check of the page without
# the host (Chromium), and the end-to-end tests on the real program under Xvfb.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh" test || exit 1
"$root/scripts/build.sh" || exit 1

logs="$root/test-output/logs"
mkdir -p "$logs"
status=0
passed=0
failed=0

count_node() {  # node --test closes with "# pass N" / "# fail N"
  local p f
  p=$(grep -E '^# pass [0-9]+' "$1" | tail -1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$1" | tail -1 | awk '{print $3}')
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
}

step() {  # step NAME COMMAND...: runs a suite, keeps its log, records its outcome
  local name="$1"
  shift
  echo "=== $name"
  "$@" 2>&1 | tee "$logs/$name.log"
  local rc=${PIPESTATUS[0]}
  if [[ $rc -ne 0 ]]; then
    echo "=== $name FAILED (exit $rc)"
    status=1
  fi
  return 0
}

step cpp ctest --test-dir build --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
p=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$logs/cpp.log" | tail -1)
if [[ -n "$p" ]]; then
  f=${p%% *}
  t=${p##* }
  passed=$((passed + t - f))
  failed=$((failed + f))
fi

step web node --test tests/web/
count_node "$logs/web.log"

if [[ -x fuzz/run.sh ]]; then
  step fuzz fuzz/run.sh
fi

if compgen -G "tests/browser/*.test.js" >/dev/null; then
  step browser node --test tests/browser/
  count_node "$logs/browser.log"
fi

# One program at a time: each end-to-end test starts its own display and program.
serial=()
node --help | grep -q -- --test-concurrency && serial=(--test-concurrency=1)
step e2e node --test "${serial[@]}" tests/e2e/
count_node "$logs/e2e.log"

echo
echo "Screenshots for review: $root/test-output/screenshots"
echo "all: $passed passed, $failed failed"
if [[ $failed -ne 0 ]]; then status=1; fi
exit $status
