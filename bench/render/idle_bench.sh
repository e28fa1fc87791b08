#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What the game costs while the player only looks, in a real window under a virtual X server:
# CPU seconds over a span of wall time (the game and the X server together) for the screens a
# player leaves standing (the main menu, the showroom, a level page, the pause panel, an end
# panel), and the frame times (median, 99th percentile) while the autopilot drives, with the
# limiter on.
#   bench/render/idle_bench.sh [BUILD_DIR] [SECONDS]
#   SCREENS="main showroom" bench/render/idle_bench.sh build 10     a part of it
set -eu
BUILD=${1:-build}
SPAN=${2:-10}
GAME=$BUILD/hitchhaul
SIZE=${SIZE:-1280x720}
[ -x "$GAME" ] || { echo "no game at $GAME (build first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
TICK=$(getconf CLK_TCK)

ticks() { # ticks PID...: user + system clock ticks of the processes so far
    for p in "$@"; do
        [ -r "/proc/$p/stat" ] && sed 's/^.*) //' "/proc/$p/stat" | awk '{ print $12 + $13 }'
    done | awk '{ s += $1 } END { print s + 0 }'
}

# screen NAME SETTLE LEVEL_ARGS STEPS...: the run's script, then SPAN seconds measured once
# SETTLE seconds have passed since the game started.
screen() {
    name=$1
    settle=$2
    args=$3
    shift 3
    printf '%s\n' "$@" > "$WORK/$name.txt"
    rm -rf "$WORK/data"
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 ${SIZE}x24" "$GAME" --data-dir "$WORK/data" --size "$SIZE" \
        --script "$WORK/$name.txt" --seconds $((settle + SPAN + 3)) $args \
        > "$WORK/$name.log" 2>&1 &
    runner=$!
    game= x=
    while [ -z "$game" ] && kill -0 "$runner" 2>/dev/null; do
        sleep 0.2
        game=$(ps -o pid=,comm= --ppid "$runner" | awk '$2 == "hitchhaul" { print $1 }')
        x=$(ps -o pid=,comm= --ppid "$runner" | awk '$2 == "Xvfb" { print $1 }')
    done
    sleep "$settle"
    g0=$(ticks "$game")
    x0=$(ticks "$x")
    sleep "$SPAN"
    g1=$(ticks "$game")
    x1=$(ticks "$x")
    wait "$runner" || true
    awk -v n="$name" -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v t="$TICK" -v s="$SPAN" \
        'BEGIN { printf "%-10s %8.2f %8.2f %8.2f %8.2f\n", n, g / t, x / t, (g + x) / t, (g + x) / t / s }'
}

echo "cores: $(nproc) (shared)  size: $SIZE  span: ${SPAN} s  window: xvfb-run"
printf '%-10s %8s %8s %8s %8s\n' screen game_s xvfb_s cpu_s cores
LOAD=13 # the loading scene's bar, then the main menu
# A menu's decoration rests after 20 s without input; REST=2 measures it still in motion.
REST=${REST:-23}
for s in ${SCREENS:-main showroom levels pause end}; do
    case $s in
    main) screen main $((LOAD + REST)) "" "wait $LOAD" ;;
    showroom) screen showroom $((LOAD + REST)) "" "wait $LOAD" "click PlayButton" ;;
    levels) screen levels $((LOAD + 4 + REST)) "" "wait $LOAD" "click PlayButton" "wait 1.2" \
        "click PlayButtonOnTractorSelectionKVZ" "wait 1.2" \
        "click PlayButtonOnTrailerSelectionKVZ" "wait 1.2" "click HillModeButton" ;;
    pause) screen pause 5 "--level hill:1" "wait 2" "click FootPauseButton" ;;
    # The autopilot parks Parking 6 in about 43 s; the interstitial shown over the complete
    # panel is closed as a player would, and the panel stands from then on.
    end) screen end 70 "--level parking:6 --autopilot" "wait 65" "click AdCloseButton" \
        "wait 60" ;;
    esac
done

# Driving in a window with the limiter at the display's refresh: the frame report's times
# include the limiter's waits, so an even pace shows as a median near the frame length.
line=$(xvfb-run -a -s "-screen 0 ${SIZE}x24" "$GAME" --data-dir "$WORK/data" --size "$SIZE" \
    --level hill:1 --autopilot --frames "${DRIVE_FRAMES:-900}" --max-fps "${DRIVE_FPS:-60}" \
    2>/dev/null | grep '^frames=' || true)
echo "driving hill:1 at ${DRIVE_FPS:-60} fps: $line"
