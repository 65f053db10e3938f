#!/usr/bin/env bash
# Builds the program if needed and starts it; arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" build
"$root/scripts/build.sh"
exec "$root/build/quirn-markdown-reader" "$@"
