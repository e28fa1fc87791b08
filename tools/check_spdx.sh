#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file does not name its licence in an SPDX line at its top: the first line,
# or the second after a shebang. Source files are C/C++ (.h .hpp .c .cc .cpp), shell, Python,
# CMake (.cmake, CMakeLists.txt) and every other file that starts with a shebang. Files that
# cannot hold a comment (the level files, the test seeds) are covered by debian/copyright.
# In a git checkout the tracked files are checked; elsewhere (an unpacked source package) every
# file, leaving out build trees and the Debian packaging's staging folders.
# Usage: tools/check_spdx.sh [--fix] [SOURCE_ROOT]   (default: the repository this script is in)
#   --fix writes the line into each file that lacks one: `//` for C/C++, `#` for the rest.
set -uo pipefail

fix=0
if [[ ${1:-} == --fix ]]; then
    fix=1
    shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# The licences the tree uses: the code's, and the one of levels, art, sounds and texts.
licences='GPL-3.0-or-later|CC-BY-SA-4.0'
default_licence=GPL-3.0-or-later

list_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
        [[ $(git rev-parse --show-toplevel) == "$(pwd -P)" ]]; then
        git ls-files -z --cached --others --exclude-standard | tr '\0' '\n'
    else
        find . \( -name .git -o -name .debhelper -o -path ./debian/tmp -o -path ./debian/hitchhaul \
            -o \( -type d -exec test -e '{}/CMakeCache.txt' \; \) \) -prune \
            -o -type f -print | sed 's|^\./||'
    fi
}

comment_of() { # the comment leader of FILE, or nothing when it is not a source file
    case $1 in
    *.h | *.hpp | *.c | *.cc | *.cpp) echo '//' ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) echo '#' ;;
    *) [[ $(head -c 2 "$1" 2>/dev/null) == '#!' ]] && echo '#' ;;
    esac
}

failures=0
while IFS= read -r file; do
    [[ -f $file && ! -L $file ]] || continue
    leader=$(comment_of "$file")
    [[ -n $leader ]] || continue
    line=1
    [[ $(head -c 2 "$file") == '#!' ]] && line=2
    if sed -n "${line}p" "$file" |
        grep -qE "^${leader}[[:space:]]*SPDX-License-Identifier: ($licences)[[:space:]]*$"; then
        continue
    fi
    if ((fix)); then
        spdx="$leader SPDX-License-Identifier: $default_licence"
        if ((line == 2)); then
            sed -i "1a $spdx" "$file"
        elif [[ -s $file ]]; then
            sed -i "1i $spdx" "$file"
        else
            echo "$spdx" >"$file"
        fi
        echo "check_spdx: added to $file"
    else
        echo "check_spdx: $file: no \"$leader SPDX-License-Identifier: ${licences//|/ or }\" on line $line" >&2
        failures=$((failures + 1))
    fi
done < <(list_files)

if ((failures)); then
    echo "check_spdx: $failures file(s) without their licence line (tools/check_spdx.sh --fix adds it)" >&2
    exit 1
fi
echo "check_spdx: every source file names its licence"
