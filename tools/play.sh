#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts the game. Any flags are passed on to the game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" "$top/build"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && " $* " != *" --headless "* ]]; then
    echo "play: no display found; running under a virtual X server (xvfb-run)"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$top/build/hitchhaul" "$@"
fi
exec "$top/build/hitchhaul" "$@"
