#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Extra arguments go to ctest (e.g. -L unit).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" "$top/build"
cd "$top/build"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
