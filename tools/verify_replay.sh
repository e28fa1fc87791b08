#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Verifies one kept run (a hex dump under tests/data/replays): the game simulates it headless
# and must end it as recorded, to the millisecond. Usage: tools/verify_replay.sh GAME FILE.hex
set -euo pipefail
game=$1 hex=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xxd -r -p "$hex" > "$work/run.hhr"
"$game" --verify-replay "$work/run.hhr" 2>/dev/null
