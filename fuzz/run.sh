#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one fuzz target for a bounded time over its seeds and what earlier runs kept.
# Usage: fuzz/run.sh BINARY SECONDS SEEDS_DIR WORK_DIR [more libFuzzer flags]
# Seeds ending in .hex are hex dumps of binary inputs (pictures, stores): the repository keeps
# text only.
set -euo pipefail
bin=$(realpath "$1") seconds=$2 seeds=$(realpath "$3") work=$4
shift 4
mkdir -p "$work/corpus" "$work/seeds" "$work/crashes"
for f in "$seeds"/*; do
    name=$(basename "$f")
    if [[ $name == *.hex ]]; then
        xxd -r -p "$f" > "$work/seeds/${name%.hex}"
    else
        cp "$f" "$work/seeds/$name"
    fi
done
cd "$work"
exec "$bin" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=20 \
    -artifact_prefix="$work/crashes/" "$@" corpus seeds
