#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots a software centre shows, made from the game under xvfb at 1280x720 and kept in
# docs/screenshots/. The metainfo names each file by its published address and gives its
# caption; the package tests check the two agree.
#   tools/store_screenshots.sh [build dir] [output dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/docs/screenshots}
size=1280x720
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() { # name seconds flags...: a first launch, the frame at the end of the run
    local name=$1 seconds=$2
    shift 2
    rm -rf "$work/data"
    # The run stops at --seconds before the level is done: that exit code is expected.
    timeout $((seconds + 60)) xvfb-run -a -s "-screen 0 ${size}x24" "$build/hitchhaul" \
        --data-dir "$work/data" --size "$size" --seed 7 --seconds "$seconds" "$@" \
        --screenshot "$out/$name.png" > "$work/$name.log" 2>&1 || true
    [[ -s $out/$name.png ]] || { cat "$work/$name.log"; echo "no $name.png" >&2; exit 1; }
    echo "$out/$name.png"
}

shot haul 25 --level hill:1 --autopilot
shot snow 25 --level offroad:2 --autopilot
shot city 25 --level city:2 --autopilot
printf '%s\n' "wait 11" "click PlayButton" "wait 1.6" > "$work/showroom.txt"
shot showroom 14 --script "$work/showroom.txt"
