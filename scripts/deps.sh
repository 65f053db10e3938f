#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build (and, with "test", to
# test) the program. Safe to run again: it installs only what is missing.
set -euo pipefail

build_packages=(build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libuchardet-dev libicu-dev
  nlohmann-json3-dev libbrotli-dev libgtest-dev libbenchmark-dev)
test_packages=(xvfb xauth openbox xdotool x11-utils webkit2gtk-driver python3 chromium fonts-noto-cjk
  clang libclang-rt-14-dev cmark-gfm libjavascriptcoregtk-4.0-bin poppler-utils unzip)

wanted=("${build_packages[@]}")
[[ "${1:-}" == "test" ]] && wanted+=("${test_packages[@]}")

# Node.js 18 or newer builds the front end; Debian's own is used when none is there.
if ! command -v node >/dev/null || ! node -e 'process.exit(+process.versions.node.split(".")[0] >= 18 ? 0 : 1)'; then
  wanted+=(nodejs)
fi
command -v npm >/dev/null || wanted+=(npm)

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
