#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Re-records the kept runs under tests/data/replays: the autopilot plays level 1 of each mode
# headless with the first tractor and trailer, and each run's replay is kept as a hex dump (the
# repository keeps text only). A change that alters the simulation re-records them on purpose,
# and its commit says so.
# Usage: tools/record_replays.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
game=$build/hitchhaul
[[ -x $game ]] || { echo "record_replays: no game at $game (build it first)" >&2; exit 1; }
out=$top/tests/data/replays
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for mode in hill offroad city bumpy parking; do
    data=$work/data-$mode
    mkdir -p "$data"
    if ! timeout 600 "$game" --headless --data-dir "$data" --level "$mode:1" --autopilot \
        --record "$work/$mode.hhr" > "$work/$mode.log" 2>&1; then
        echo "record_replays: $mode 1 did not complete:" >&2
        tail -3 "$work/$mode.log" >&2
        exit 1
    fi
    xxd -p "$work/$mode.hhr" > "$out/${mode}_1.hhr.hex"
    printf '%-8s %6d bytes  %s\n' "$mode" "$(stat -c %s "$work/$mode.hhr")" \
        "$("$game" --verify-replay "$work/$mode.hhr" 2>/dev/null)"
done
