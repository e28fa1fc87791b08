#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Frame cost of the game against the render floor, side by side in one run: for one level of
# each mode, at each size and quality, the game's `--frames` report and the floor's frames/s
# at the same size, alternated, with the ratio of the median frame time over the floor's.
#   bench/render/frames_bench.sh [BUILD_DIR] [FRAMES]      the whole table
#   QUALITIES="1" SIZES="1280x720" LEVELS="hill:1" ...     a part of it
#   bench/render/frames_bench.sh BUILD_DIR FRAMES rain     a rain level at 1920x1080 offscreen
#   bench/render/frames_bench.sh BUILD_DIR FRAMES work     the work a frame costs instead: the
#       renderer on one thread (LP_NUM_THREADS=0), CPU ms per frame from a short and a long run
#       (start-up cancels out), for game and floor. Other load on a shared machine stretches
#       wall times of a many-threaded renderer far more than its work, so read this there.
# Runs on the offscreen driver (no display needed); the machine's other load shows in the
# floor's figure, which is why every row has its own floor run.
set -eu
BUILD=${1:-build}
FRAMES=${2:-200}
WHAT=${3:-table}
GAME=$BUILD/hitchhaul
FLOOR=$BUILD/bench/render/render_floor
[ -x "$GAME" ] || { echo "no game at $GAME (build first)" >&2; exit 2; }
[ -x "$FLOOR" ] || { echo "no render_floor at $FLOOR (cmake --build $BUILD --target render_floor)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

field() { # field NAME LINE
    echo "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"
}

row() { # row LEVEL SIZE QUALITY
    w=${2%x*}
    h=${2#*x}
    floor=$("$FLOOR" "$w" "$h" "$FRAMES" | sed -n 's/.*fps=//p')
    line=$("$GAME" --level "$1" --size "$2" --quality "$3" --frames "$FRAMES" --data-dir "$DATA" \
        2>/dev/null | grep '^frames=' || true)
    [ -n "$line" ] || { printf '%-10s %-9s %s   (no report)\n' "$1" "$2" "$3"; return; }
    median=$(field median_ms "$line")
    floorMs=$(awk -v f="$floor" 'BEGIN { printf "%.2f", 1000 / f }')
    ratio=$(awk -v m="$median" -v f="$floorMs" 'BEGIN { printf "%.2f", m / f }')
    printf '%-10s %-9s %-7s %8s %8s %8s %6s %6s %9s %7s\n' "$1" "$2" "$3" "$median" "$floorMs" \
        "$ratio" "$(field p99_ms "$line")" "$(field draws "$line")" "$(field triangles "$line")" \
        "$(field peak_mb "$line")"
}

cpu_ms() { # cpu_ms COMMAND...: user + system CPU ms of the command
    /usr/bin/time -f "%U %S" -o "$DATA/time" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%.0f", ($1 + $2) * 1000 }' "$DATA/time"
}

work_row() { # work_row LEVEL SIZE QUALITY: CPU ms per frame of the game and the floor
    w=${2%x*}
    h=${2#*x}
    short=$((FRAMES / 5))
    export LP_NUM_THREADS=0
    f0=$(cpu_ms "$FLOOR" "$w" "$h" "$short")
    f1=$(cpu_ms "$FLOOR" "$w" "$h" "$FRAMES")
    g0=$(cpu_ms "$GAME" --level "$1" --size "$2" --quality "$3" --frames "$short" --data-dir "$DATA")
    g1=$(cpu_ms "$GAME" --level "$1" --size "$2" --quality "$3" --frames "$FRAMES" --data-dir "$DATA")
    unset LP_NUM_THREADS
    awk -v l="$1" -v s="$2" -v q="$3" -v f0="$f0" -v f1="$f1" -v g0="$g0" -v g1="$g1" -v n="$((FRAMES - short))" \
        'BEGIN { f = (f1 - f0) / n; g = (g1 - g0) / n;
                 printf "%-10s %-9s %-7s %8.2f %8.2f %8.2f\n", l, s, q, g, f, g / f }'
}

echo "cores: $(nproc) (shared)  frames per run: $FRAMES  driver: offscreen"
if [ "$WHAT" = work ]; then
    printf '%-10s %-9s %-7s %8s %8s %8s\n' level size quality game_ms floor_ms ratio
    for size in ${SIZES:-1280x720 1920x1080}; do
        for quality in ${QUALITIES:-0 1 2}; do
            for level in ${LEVELS:-hill:1 offroad:1 city:2 bumpy:1 parking:1}; do
                work_row "$level" "$size" "$quality"
            done
        done
    done
    exit 0
fi
printf '%-10s %-9s %-7s %8s %8s %8s %6s %6s %9s %7s\n' level size quality median floor ratio \
    p99 draws triangles peak_mb
if [ "$WHAT" = rain ]; then
    for level in ${LEVELS:-city:2 hill:3}; do
        row "$level" 1920x1080 "${QUALITIES:-1}"
    done
    exit 0
fi
for size in ${SIZES:-1280x720 1920x1080}; do
    for quality in ${QUALITIES:-0 1 2}; do
        for level in ${LEVELS:-hill:1 offroad:1 city:2 bumpy:1 parking:1}; do
            row "$level" "$size" "$quality"
        done
    done
done
