#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a software centre and the archive read, from the build at hand (no package is built):
#   - the metainfo has what software centres show (developer, a short summary, content rating,
#     controls, brand colours, keywords, display size, notes for each release) and its
#     screenshots are the files in docs/screenshots/, with captions and their true sizes;
#   - debian/copyright is DEP-5: each Files pattern matches a file of the tree, each licence it
#     names has its text, and every licence the tree's SPDX lines and the metainfo name is there.
# Usage: metadata_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

app=$(cat "$build/package-app-id.txt")
metainfo=$build/dist/$app.metainfo.xml
[[ -f $metainfo ]] || { echo "FAIL: no $metainfo" >&2; exit 1; }
# The metainfo on one line, so tags spread over lines match as one.
xml=$(tr '\n' ' ' < "$metainfo")

summary=$(sed -n 's:.*<summary>\([^<]*\)</summary>.*:\1:p' <<< "$xml")
((${#summary} > 0 && ${#summary} <= 35)) || fail "summary '$summary' is not 1 to 35 characters"
grep -qE '<developer id="[a-z0-9.]+"> *<name>[^<]+</name>' <<< "$xml" ||
    fail "no <developer id=...> with a <name>"
grep -qE '<content_rating type="oars-1\.[01]">' <<< "$xml" || fail "no OARS content rating"
for control in keyboard pointing gamepad touch; do
    grep -qE "<(supports|recommends)>[^/]*(<control>[a-z]+</control> *)*<control>$control</control>" \
        <<< "$xml" || fail "control $control is not in <supports> or <recommends>"
done
for scheme in light dark; do
    grep -qE "<color type=\"primary\" scheme_preference=\"$scheme\">#[0-9a-f]{6}</color>" <<< "$xml" ||
        fail "no primary $scheme brand colour"
done
grep -qE '<keyword( translate="no")?>' <<< "$xml" || fail "no keywords"
grep -qE '<requires> *<display_length compare="ge">[0-9]+</display_length>' <<< "$xml" ||
    fail "no <requires><display_length>"
releases=$(grep -o '<release [^>]*>' <<< "$xml" | wc -l)
described=$(grep -oE '<release [^>]*> *<description( translate="no")?> *<ul> *<li>' <<< "$xml" | wc -l)
((releases > 0 && releases == described)) || fail "$releases releases, $described with notes"

# Screenshots: published addresses whose file names are the files kept in the tree.
shots=$(grep -oE '<screenshot( type="default")?> *<caption>[^<]+</caption> *<image type="source" width="[0-9]+" height="[0-9]+">[^<]+</image>' <<< "$xml" || true)
[[ $(grep -o '<screenshot[ >]' <<< "$xml" | wc -l) -eq $(grep -c . <<< "$shots") ]] ||
    fail "a screenshot lacks its caption, source image or size"
grep -q 'type="default"' <<< "$shots" || fail "no default screenshot"
while read -r shot; do
    [[ -n $shot ]] || continue
    url=$(sed -E 's/.*>(https:[^<]+)<\/image>.*/\1/' <<< "$shot")
    width=$(sed -E 's/.*width="([0-9]+)".*/\1/' <<< "$shot")
    height=$(sed -E 's/.*height="([0-9]+)".*/\1/' <<< "$shot")
    file=$src/docs/screenshots/$(basename "$url")
    [[ $url == https://* ]] || fail "screenshot address $url"
    if [[ ! -f $file ]]; then
        fail "no $file for $url"
        continue
    fi
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$file" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$file is no PNG"
    [[ "$w $h" == "$width $height" ]] || fail "$file is ${w}x$h, the metainfo says ${width}x$height"
done <<< "$shots"

# debian/copyright.
copyright=$src/debian/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "debian/copyright is not DEP-5"
cd "$src"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    tree=$(git ls-files --cached --others --exclude-standard)
else
    tree=$(find . -type f -not -path './.git/*' | sed 's|^\./||')
fi
# Each paragraph as one line: "Files: a b|License: X|has-text" (text lines start with a space).
paragraphs=$(awk '
    /^$/ { if (p != "") print p "|" text; p = ""; text = "no"; field = ""; next }
    /^[A-Za-z-]+:/ { field = $1; sub(/:$/, "", field); v = $0; sub(/^[^:]+: */, "", v)
                     if (field == "Files" || field == "License") p = p (p == "" ? "" : "|") field ": " v
                     next }
    /^ / { if (field == "Files") p = p " " substr($0, 2); else if (field == "License") text = "yes" }
    END { if (p != "") print p "|" text }' "$copyright")
used=$(grep '^Files:' <<< "$paragraphs" | sed -E 's/.*\|License: ([^|]+)\|.*/\1/' | sort -u)
standalone=$(grep -E '^License: [^|]+\|yes$' <<< "$paragraphs" | sed -E 's/^License: ([^|]+)\|.*/\1/')
for licence in $used; do
    grep -qE "^Files: [^|]*\|License: $licence\|yes$" <<< "$paragraphs" ||
        grep -qx "$licence" <<< "$standalone" || fail "debian/copyright: no text of $licence"
done
for licence in $standalone; do
    grep -qx "$licence" <<< "$used" || fail "debian/copyright: $licence is named by no Files"
done
set -f # the patterns are DEP-5's, not the shell's
while read -r files; do
    for pattern in $files; do
        regex=$(sed -e 's/[.+^$(){}|[\]/\\&/g' -e 's/\*/.*/g' -e 's/?/./g' <<< "$pattern")
        grep -qE "^$regex\$" <<< "$tree" || fail "debian/copyright: $pattern matches no file"
    done
done < <(grep '^Files:' <<< "$paragraphs" | sed -E 's/^Files: ([^|]+)\|.*/\1/')
set +f
# The tree's own licence names, in debian/copyright's short names.
declare -A dep5=([GPL-3.0-or-later]=GPL-3+ [CC-BY-SA-4.0]=CC-BY-SA-4.0 [CC0-1.0]=CC0-1.0)
named=$( (cd "$src" && grep -v '^debian/' <<< "$tree" | tr '\n' '\0' |
        xargs -0 awk 'FNR <= 2 && match($0, /SPDX-License-Identifier: [A-Za-z0-9.+-]+/) {
            print substr($0, RSTART + 25, RLENGTH - 25) }'
    grep -oE '<(project|metadata)_license>[^<]+<' <<< "$xml" | sed -E 's/^[^>]+>//; s/<$//' |
        tr ' ' '\n' | grep -vx AND) | sort -u)
[[ $named == *GPL-3.0-or-later* ]] || fail "no SPDX line names GPL-3.0-or-later"
for spdx in $named; do
    short=${dep5[$spdx]:-}
    [[ -n $short ]] || { fail "licence $spdx has no debian/copyright name here"; continue; }
    grep -qx "$short" <<< "$used" || fail "debian/copyright names no $short ($spdx)"
done

((failures == 0)) || exit 1
echo "metadata: metainfo, screenshots and debian/copyright agree"
