#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Extra arguments go to ctest (e.g. -L unit).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/check_layers.sh"
"$top/tools/setup.sh" "$top/build" ${CI:+-DHH_WERROR=ON}
cd "$top/build"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
