#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Headless speed of the whole process: the autopilot plays a level from launch to exit on the
# virtual clock, and the game seconds it played (the state dump's gameTime) over the wall time
# of the process are its speed. Each level runs RUNS times (default 3), median quoted, beside
# the bare physics floor's simulated seconds per wall second from the same session.
#   bench/levels/headless_speed.sh [BUILD_DIR] [RUNS]
#   LEVELS="hill:1 city:2" bench/levels/headless_speed.sh build 5
#   FLOOR=/path/to/physics_floor ...    also print the floor (see ../shared/baseline/README.md)
#   OTHER=/path/to/hitchhaul ...        that game too, alternated run by run, for a before/after
set -eu
BUILD=${1:-build}
RUNS=${2:-3}
LEVELS=${LEVELS:-"hill:1 offroad:1 bumpy:1 parking:1 city:2 city:15"}
GAME=$BUILD/hitchhaul
[ -x "$GAME" ] || { echo "no game at $GAME (build first)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

once() { # once GAME LEVEL -> game seconds over wall seconds of one whole process
    rm -rf "$WORK/data" "$WORK/dump.json"
    start=$(date +%s.%N)
    "$1" --headless --level "$2" --autopilot --seed 1 --seconds 600 \
        --data-dir "$WORK/data" --dump-state "$WORK/dump.json" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    game=$(sed -n 's/.*"gameTime": *\([0-9.]*\).*/\1/p' "$WORK/dump.json" | head -n 1)
    echo "$game / ($end - $start)" | bc -l
}

printf '%-12s %-6s %12s\n' level game game_s/wall_s
for level in $LEVELS; do
    this="" other=""
    for run in $(seq "$RUNS"); do
        this="$this $(once "$GAME" "$level")"
        [ -n "${OTHER:-}" ] && other="$other $(once "$OTHER" "$level")"
    done
    for which in this ${OTHER:+other}; do
        speeds=$this
        [ "$which" = other ] && speeds=$other
        med=$(echo "$speeds" | tr ' ' '\n' | grep . | median)
        printf '%-12s %-6s %12.0f   (runs:%s)\n' "$level" "$which" "$med" \
            "$(for s in $speeds; do printf ' %.0f' "$s"; done)"
    done
done
if [ -n "${FLOOR:-}" ] && [ -x "$FLOOR" ]; then
    echo "physics floor: $("$FLOOR" | tail -n 1)"
fi
