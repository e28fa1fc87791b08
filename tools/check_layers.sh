#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when an include crosses the layers the other way:
#   - a file under engine/ includes game code (app, scenes, state, gameplay, frontend, audio, ads,
#     tools) or tests;
#   - an engine module includes one above it in the order below;
#   - shipped code (anything outside tests/ and bench/) includes tests/ (test doubles stay out of
#     the game).
# Usage: tools/check_layers.sh [SOURCE_ROOT]   (default: the repository this script is in)
set -uo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The engine's modules, lowest first: each may include itself and those before it, never those
# after it. engine/README.md gives the same order with a line on each.
engine_order=(core platform prefs net adsdk physics nav sound tween vehicle draw2d render ui)
game_folders=(app scenes state gameplay frontend audio ads tools)
shipped_folders=(engine "${game_folders[@]}")

declare -A rank
for i in "${!engine_order[@]}"; do
    rank[${engine_order[$i]}]=$i
done
is_game_folder() {
    local f
    for f in "${game_folders[@]}" tests bench; do
        [[ $1 == "$f" ]] && return 0
    done
    return 1
}

failures=0
fail() {
    echo "check_layers: $1" >&2
    failures=$((failures + 1))
}

# Every quoted include of a C++ file under DIR, as "file<TAB>included path".
includes_under() {
    [[ -d $root/$1 ]] || return 0
    (cd "$root" && grep -rHE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$1") |
        sed -E 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1\t\2/'
}

while IFS=$'\t' read -r file included; do
    [[ -n $file ]] || continue
    module=${file#engine/}
    module=${module%%/*}
    top=${included%%/*}
    if [[ -z ${rank[$module]+set} ]]; then
        fail "$file: engine module '$module' is not in the layer order (add it to tools/check_layers.sh and engine/README.md)"
        continue
    fi
    if [[ $included != */* ]]; then
        continue # beside the file, in its own module
    fi
    if is_game_folder "$top"; then
        fail "$file includes \"$included\": the engine never includes game code or tests"
        continue
    fi
    [[ $top == engine ]] || continue
    other=${included#engine/}
    other=${other%%/*}
    if [[ -z ${rank[$other]+set} ]]; then
        fail "$file includes \"$included\": engine module '$other' is not in the layer order"
    elif ((rank[$other] > rank[$module])); then
        fail "$file includes \"$included\": $module sits below $other (order: ${engine_order[*]})"
    fi
done < <(includes_under engine)

for folder in "${shipped_folders[@]}"; do
    while IFS=$'\t' read -r file included; do
        [[ -n $file ]] || continue
        if [[ ${included%%/*} == tests || ${included%%/*} == bench ]]; then
            fail "$file includes \"$included\": shipped code never includes tests or benchmarks"
        fi
    done < <(includes_under "$folder")
done

if ((failures > 0)); then
    echo "check_layers: $failures include(s) against the layers" >&2
    exit 1
fi
echo "check_layers: the layers hold"
