#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A level's set-up to its first frame shown, and launch to first frame, windowed offscreen as
# `--frames` runs them: for each level one cold run (an empty shader cache: a fresh
# XDG_CACHE_HOME) and RUNS warm ones on the cache the cold run filled, medians of the warm.
# With OTHER=path/to/hitchhaul, that game runs beside this one, alternated, for a before/after.
#   bench/render/setup_bench.sh [BUILD_DIR] [RUNS]
#   LEVELS="hill:1 city:2" OTHER=/tmp/main/build/hitchhaul bench/render/setup_bench.sh build 5
set -eu
BUILD=${1:-build}
RUNS=${2:-3}
LEVELS=${LEVELS:-"hill:1 offroad:1 bumpy:1 parking:1 city:2"}
GAME=$BUILD/hitchhaul
[ -x "$GAME" ] || { echo "no game at $GAME (build first)" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

field() { # field NAME LINE
    echo "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

run() { # run GAME LEVEL CACHE -> "setup startup"
    line=$(XDG_CACHE_HOME="$3" "$1" --level "$2" --frames 5 --data-dir "$WORK/data" 2>/dev/null |
        grep '^frames=' || true)
    echo "$(field setup_ms "$line") $(field startup_ms "$line")"
}

printf '%-10s %-8s %10s %12s %10s %12s\n' level game cold_setup cold_startup warm_setup warm_startup
for level in $LEVELS; do
    for which in this ${OTHER:+other}; do
        game=$GAME
        [ "$which" = other ] && game=$OTHER
        cache="$WORK/cache-$which-$level"
        rm -rf "$cache"
        set -- $(run "$game" "$level" "$cache")
        cold_setup=$1 cold_startup=$2
        setups="" startups=""
        for i in $(seq "$RUNS"); do
            set -- $(run "$game" "$level" "$cache")
            setups="$setups $1"
            startups="$startups $2"
        done
        printf '%-10s %-8s %10s %12s %10s %12s   (warm:%s)\n' "$level" "$which" "$cold_setup" \
            "$cold_startup" "$(echo "$setups" | tr ' ' '\n' | grep . | median)" \
            "$(echo "$startups" | tr ' ' '\n' | grep . | median)" "$setups"
    done
done
