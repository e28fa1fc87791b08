#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the front end under xvfb: the main menu, the showroom, the mode page, a level
# page and the settings pop-up, at 1280x720 and at 19.5:9 (1560x720), from a first launch.
#   tools/menu_screenshots.sh [build dir] [output dir]
set -e
build=${1:-build}
out=${2:-screenshots}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() { # name size steps...
    name=$1
    size=$2
    shift 2
    printf '%s\n' "$@" > "$work/$name.txt"
    rm -rf "$work/data"
    xvfb-run -a -s "-screen 0 ${size}x24" "$build/hitchhaul" --data-dir "$work/data" \
        --size "$size" --script "$work/$name.txt" --screenshot "$out/$name-$size.png" \
        > /dev/null 2>&1
    echo "$out/$name-$size.png"
}

for size in 1280x720 1560x720; do
    shot main "$size" "wait 11"
    shot showroom "$size" "wait 11" "click PlayButton" "wait 1.6"
    shot mode "$size" "wait 11" "click PlayButton" "wait 1.2" \
        "click PlayButtonOnTractorSelectionKVZ" "wait 1.2" \
        "click PlayButtonOnTrailerSelectionKVZ" "wait 1.6"
    shot levels "$size" "wait 11" "click PlayButton" "wait 1.2" \
        "click PlayButtonOnTractorSelectionKVZ" "wait 1.2" \
        "click PlayButtonOnTrailerSelectionKVZ" "wait 1.2" "click HillModeButton" "wait 1.6"
    shot settings "$size" "wait 11" "click SettingsButton" "wait 0.6"
done
