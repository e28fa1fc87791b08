#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Frame cost while a level is played, against the render floor, side by side in one run: each
# level is played by the autopilot from its first step until it parks (or fails), in an
# offscreen window, at Good quality and without a frame cap, once at the quality's render
# scale and once at 1.0, each run after a render_floor run at the same size. Rounds alternate
# the whole set; every figure printed is the median over the rounds.
#   bench/render/play_bench.sh [BUILD_DIR]
#   ROUNDS=3 SIZES="1280x720 1920x1080" LEVELS="hill:1 city:2" SCALES="good 1.0" QUALITY=1
#   PASSES=1: each run is a profile instead (`--passes`): the mean ms of every pass per frame
#       (the finish after each pass slows the frame, so read ratios from a run without it).
# Columns: median and p99 frame ms, the floor's ms and the ratio of the two medians, p99 over
# the median, the slowest frame after the first, draws, triangles and scene pixels of the
# median frame, peak resident MB, the frames drawn and the autopilot's outcome.
set -eu
BUILD=${1:-build}
ROUNDS=${ROUNDS:-3}
SIZES=${SIZES:-1280x720 1920x1080}
LEVELS=${LEVELS:-hill:1 offroad:1 city:1 bumpy:1 parking:1 hill:3 city:2}
SCALES=${SCALES:-good 1.0}
QUALITY=${QUALITY:-1}
FLOOR_FRAMES=${FLOOR_FRAMES:-300}
PASSES=${PASSES:-0}
GAME=$BUILD/hitchhaul
FLOOR=$BUILD/bench/render/render_floor
[ -x "$GAME" ] || { echo "no game at $GAME (build first)" >&2; exit 2; }
[ -x "$FLOOR" ] || { echo "no render_floor at $FLOOR (cmake --build $BUILD --target render_floor)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

field() { # field NAME LINE
    echo "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"
}

median() { # median: the median of the numbers on stdin
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
                                       else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

run() { # run LEVEL SIZE SCALE: one floor run, then one play, appended to the results
    w=${2%x*}
    h=${2#*x}
    floor=$("$FLOOR" "$w" "$h" "$FLOOR_FRAMES" | sed -n 's/.*fps=//p')
    scaleArg=""
    [ "$3" = good ] || scaleArg="--render-scale $3"
    passArg=""
    [ "$PASSES" = 1 ] && passArg="--passes"
    rm -rf "$WORK/data"
    # shellcheck disable=SC2086 # the optional flags split on purpose
    out=$("$GAME" --level "$1" --autopilot --size "$2" --quality "$QUALITY" --max-fps 0 \
        --frames 200000 $scaleArg $passArg --data-dir "$WORK/data" 2>/dev/null || true)
    line=$(echo "$out" | grep '^frames=' || true)
    outcome=$(echo "$out" | sed -n 's/^Autopilot: \([a-z]*\).*/\1/p' | head -n 1)
    [ -n "$line" ] || return 0
    floorMs=$(awk -v f="$floor" 'BEGIN { printf "%.3f", 1000 / f }')
    echo "$1 $2 $3 $floorMs ${outcome:-?} $line" >>"$WORK/results"
}

echo "cores: $(nproc) (shared)  load: $(cut -d' ' -f1-3 /proc/loadavg)  rounds: $ROUNDS  quality: $QUALITY  driver: offscreen"
r=1
while [ "$r" -le "$ROUNDS" ]; do
    for size in $SIZES; do
        for level in $LEVELS; do
            for scale in $SCALES; do
                run "$level" "$size" "$scale"
            done
        done
    done
    r=$((r + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

if [ "$PASSES" = 1 ]; then
    printf '%-10s %-9s %-5s %7s' level size scale median
    for p in gather shadows scene topview upscale ui swap; do printf ' %7s' "$p"; done
    echo
else
    printf '%-10s %-9s %-5s %7s %7s %7s %6s %6s %7s %6s %8s %8s %7s %7s %s\n' level size scale \
        median p99 floor ratio p99/med max draws tris scene_px peak_mb frames outcome
fi
for size in $SIZES; do
    for level in $LEVELS; do
        for scale in $SCALES; do
            rows=$(awk -v l="$level" -v s="$size" -v c="$scale" '$1 == l && $2 == s && $3 == c' \
                "$WORK/results" 2>/dev/null || true)
            [ -n "$rows" ] || { printf '%-10s %-9s %-5s (no report)\n' "$level" "$size" "$scale"; continue; }
            col() { echo "$rows" | while read -r row; do field "$1" "$row"; done | median; }
            med=$(col median_ms)
            if [ "$PASSES" = 1 ]; then
                printf '%-10s %-9s %-5s %7s' "$level" "$size" "$scale" "$med"
                for p in gather shadows scene topview upscale ui swap; do printf ' %7s' "$(col "${p}_ms")"; done
                echo
                continue
            fi
            floorMs=$(echo "$rows" | awk '{ print $4 }' | median)
            p99=$(col p99_ms)
            outcome=$(echo "$rows" | awk '{ print $5 }' | sort | uniq -c | awk '{ printf "%s%s*%s", s, $2, $1; s = "," }')
            printf '%-10s %-9s %-5s %7s %7s %7s %6s %6s %7s %6s %8s %8s %7s %7s %s\n' "$level" "$size" \
                "$scale" "$med" "$p99" "$floorMs" \
                "$(awk -v m="$med" -v f="$floorMs" 'BEGIN { printf "%.2f", m / f }')" \
                "$(awk -v m="$med" -v p="$p99" 'BEGIN { printf "%.2f", p / m }')" \
                "$(col max_ms)" "$(col draws)" "$(col triangles)" "$(col scene_px)" \
                "$(col peak_mb)" "$(col frames)" "$outcome"
        done
    done
done
