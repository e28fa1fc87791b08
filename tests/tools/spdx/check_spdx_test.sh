#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check_spdx.sh on small planted trees (no git, as in an unpacked source package): a tree
# whose files carry the line passes; each file without it, with it on the wrong line or naming
# another licence fails and is named; --fix mends a tree so it passes, keeps a shebang first,
# and touches nothing twice; build trees and data files are not looked at.
set -uo pipefail
check=$(cd "$(dirname "$0")/../../.." && pwd)/tools/check_spdx.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
t=$work/tree

clean_tree() {
    rm -rf "$t"
    mkdir -p "$t"/{engine/core,tools,cmake,build/CMakeFiles,assets/levels}
    printf '// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n' >"$t/engine/core/Math.h"
    printf '#!/bin/sh\n# SPDX-License-Identifier: GPL-3.0-or-later\necho hi\n' >"$t/tools/run.sh"
    printf '# SPDX-License-Identifier: GPL-3.0-or-later\nproject(x)\n' >"$t/CMakeLists.txt"
    printf '# SPDX-License-Identifier: CC-BY-SA-4.0\nset(A 1)\n' >"$t/cmake/Art.cmake"
    printf '{"Id": 1}\n' >"$t/assets/levels/hill1.json"
    # A build tree's generated files carry no licence line and are not ours to check.
    : >"$t/build/CMakeCache.txt"
    printf 'set(GENERATED 1)\n' >"$t/build/CMakeFiles/gen.cmake"
}

passed=0
failed=0
expect() { # expect NAME pass|fail [TEXT THE MESSAGE NAMES]
    local name=$1 want=$2 out rc
    out=$(bash "$check" "$t" 2>&1)
    rc=$?
    if [[ $want == pass && $rc -eq 0 ]] || [[ $want == fail && $rc -ne 0 && $out == *"$3"* ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name (exit $rc)"
        echo "$out"
    fi
}

clean_tree
expect "a clean tree" pass

# file, its content, why it is wrong
cases=(
    'gameplay/Hud.cpp|int x;\n|a C++ file without the line'
    'engine/core/Math.h|#pragma once\n// SPDX-License-Identifier: GPL-3.0-or-later\n|the line below the first'
    'tools/run.sh|#!/bin/sh\necho\n# SPDX-License-Identifier: GPL-3.0-or-later\n|the line further down than below the shebang'
    'tools/gen.py|#!/usr/bin/env python3\nprint(1)\n|a Python script without the line'
    'tools/levelgen/CMakeLists.txt|add_executable(x)\n|a CMake list without the line'
    '.ci/run|#!/usr/bin/env bash\nexec true\n|a shebang file with no extension'
    'app/Main.cpp|// SPDX-License-Identifier: MIT\n|another licence'
    'app/Main.cpp|# SPDX-License-Identifier: GPL-3.0-or-later\n|the shell comment in C++'
    'app/Main.cpp|// SPDX-License-Identifier: GPL-3.0-or-later extra\n|a line with more after the id'
)
for c in "${cases[@]}"; do
    IFS='|' read -r file content why <<<"$c"
    clean_tree
    mkdir -p "$(dirname "$t/$file")"
    printf "$content" >"$t/$file"
    expect "$why" fail "$file"
done

# --fix: every kind of file gets its own comment leader, a shebang stays on line 1, an empty
# file gets the line alone, and a second run changes nothing.
clean_tree
printf 'int x;\n' >"$t/engine/core/Vec.cpp"
printf '#!/usr/bin/env bash\necho\n' >"$t/tools/go.sh"
printf 'project(y)\n' >"$t/cmake/More.cmake"
: >"$t/engine/core/Empty.h"
bash "$check" --fix "$t" >/dev/null
expect "a tree after --fix" pass
want_lines=(
    'engine/core/Vec.cpp|1|// SPDX-License-Identifier: GPL-3.0-or-later'
    'engine/core/Vec.cpp|2|int x;'
    'tools/go.sh|1|#!/usr/bin/env bash'
    'tools/go.sh|2|# SPDX-License-Identifier: GPL-3.0-or-later'
    'tools/go.sh|3|echo'
    'cmake/More.cmake|1|# SPDX-License-Identifier: GPL-3.0-or-later'
    'engine/core/Empty.h|1|// SPDX-License-Identifier: GPL-3.0-or-later'
    'cmake/Art.cmake|1|# SPDX-License-Identifier: CC-BY-SA-4.0'
    'build/CMakeFiles/gen.cmake|1|set(GENERATED 1)'
    'assets/levels/hill1.json|1|{"Id": 1}'
)
for w in "${want_lines[@]}"; do
    IFS='|' read -r file n text <<<"$w"
    got=$(sed -n "${n}p" "$t/$file")
    if [[ $got == "$text" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: --fix: $file line $n is '$got', not '$text'"
    fi
done
before=$(cd "$t" && find . -type f -exec md5sum {} + | sort)
fixed=$(bash "$check" --fix "$t")
after=$(cd "$t" && find . -type f -exec md5sum {} + | sort)
if [[ $before == "$after" && $fixed != *added* ]]; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: a second --fix changed the tree: $fixed"
fi

echo "check_spdx_test: $passed passed, $failed failed"
((failed == 0))
