#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check_layers.sh on small planted trees: a clean tree passes, and each bad include fails the
# check and is named in its message.
set -uo pipefail
check=$(cd "$(dirname "$0")/../../.." && pwd)/tools/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tiny tree whose includes follow the layers.
clean_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"/{engine/core,engine/render,engine/ui,engine/draw2d,gameplay,tests/support}
    printf '#pragma once\n' >"$work/tree/engine/core/Math.h"
    printf '#include "engine/core/Math.h"\n' >"$work/tree/engine/draw2d/UiDrawList.h"
    printf '#include "engine/draw2d/UiDrawList.h"\n#include "Texture.h"\n' \
        >"$work/tree/engine/render/Renderer.h"
    printf '#include "engine/render/Renderer.h"\n' >"$work/tree/engine/ui/UiSystem.h"
    printf '#include "engine/ui/UiSystem.h"\n#include <vector>\n' >"$work/tree/gameplay/Hud.cpp"
    printf '#include "gameplay/Hud.h"\n' >"$work/tree/tests/support/Harness.h"
}

passed=0
failed=0
expect() { # expect NAME pass|fail [FILE CONTENT]
    local name=$1 want=$2 out rc
    out=$(bash "$check" "$work/tree" 2>&1)
    rc=$?
    if [[ $want == pass && $rc -eq 0 ]] || [[ $want == fail && $rc -ne 0 && $out == *"$3"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name (exit $rc)"
        echo "$out"
    fi
}
plant() { # plant FILE INCLUDE: adds the include to a clean tree
    clean_tree
    mkdir -p "$(dirname "$work/tree/$1")"
    printf '#include "%s"\n' "$2" >>"$work/tree/$1"
}

clean_tree
expect "a clean tree" pass

# file, include, why it is wrong
cases=(
    "engine/core/Math.h|engine/render/Renderer.h|a module including one above it"
    "engine/render/Renderer.h|engine/ui/UiSystem.h|render including ui, which sits on it"
    "engine/draw2d/UiDrawList.h|engine/render/Texture.h|the draw list including render"
    "engine/ui/UiSystem.h|gameplay/Hud.h|the engine including game code"
    "engine/render/Renderer.h|app/Options.h|the engine including the app"
    "engine/ui/UiSystem.h|tests/support/Harness.h|the engine including tests"
    "gameplay/Hud.cpp|tests/support/RecordingAdNetwork.h|shipped code including a test double"
    "engine/newmodule/Thing.h|engine/core/Math.h|an engine module missing from the order"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file include why <<<"$c"
    plant "$file" "$include"
    expect "$why" fail "$file"
done

echo "$passed passed, $failed failed"
((failed == 0))
