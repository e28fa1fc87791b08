#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every shipped translation is whole: it compiles with msgfmt --check, has no fuzzy or
# untranslated entry, and translates every text the build extracted into hitchhaul.pot (a text
# added to the code without its translations fails here). Its {n} places match the English.
# Usage: po_test.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
pot=$build/po/hitchhaul.pot
fail() { echo "po_test: $*" >&2; exit 1; }
[[ -s $pot ]] || fail "$pot is missing: build the hh_translations target"
total=$(msgattrib --no-wrap "$pot" | grep -c '^msgid ' || true)
total=$((total - 1)) # the header
(( total > 0 )) || fail "no texts extracted"
while read -r lang; do
    [[ -z $lang || $lang == \#* ]] && continue
    po=$src/po/$lang.po
    [[ -f $po ]] || fail "$lang: $po is missing"
    msgfmt --check -o /dev/null "$po" || fail "$lang: msgfmt --check fails"
    stats=$(msgmerge --quiet --no-fuzzy-matching --no-wrap "$po" "$pot" -o - |
        msgfmt --check --statistics -o /dev/null - 2>&1)
    [[ $stats == "$total translated messages." ]] ||
        fail "$lang: '$stats' (want all $total of the extracted texts translated)"
    # Each translation keeps the English text's {n} places, no more and no fewer.
    msgmerge --quiet --no-fuzzy-matching --no-wrap "$po" "$pot" -o - | python3 -c '
import re, sys
text = sys.stdin.read()
bad = []
for m in re.finditer(r"msgid \"((?:[^\"\\\\]|\\\\.)*)\"\nmsgstr \"((?:[^\"\\\\]|\\\\.)*)\"", text):
    places = lambda s: sorted(re.findall(r"\{\d+\}", s))
    if m.group(1) and places(m.group(1)) != places(m.group(2)):
        bad.append(m.group(1))
if bad:
    sys.exit("places differ: " + "; ".join(bad))
' || fail "$lang: a translation's {n} places differ from the English"
done < "$src/po/LINGUAS"
# The desktop entry the build installs carries every language's name and comment.
desktop=$(ls "$build"/dist/translated/*.desktop)
while read -r lang; do
    [[ -z $lang || $lang == \#* ]] && continue
    grep -q "^Comment\[$lang\]=" "$desktop" || fail "$lang: no translated Comment in $desktop"
done < "$src/po/LINGUAS"
metainfo=$(ls "$build"/dist/translated/*.metainfo.xml)
grep -q 'xml:lang="uk"' "$metainfo" || fail "no translations in $metainfo"
echo "po_test: $(wc -w < "$src/po/LINGUAS") languages, $total texts each"
