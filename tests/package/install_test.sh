#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix, validates the desktop entry and metainfo, and
# starts the installed game headless from a folder of its own with a home of its own: it must
# find its data from its own place, write nothing beside itself, and stop with a message naming
# the folder when its data is damaged. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
app=com.example.hitchhaul
for f in bin/hitchhaul share/hitchhaul/settings.json share/hitchhaul/levels/hill/1.json \
         share/hitchhaul/fonts/DejaVuSans.ttf share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/hitchhaul.6.gz \
         share/icons/hicolor/48x48/apps/hitchhaul.png share/icons/hicolor/128x128/apps/hitchhaul.png \
         share/icons/hicolor/256x256/apps/hitchhaul.png; do
    [[ -e $prefix/$f ]] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null
appstreamcli validate-tree --no-net "$prefix" >/dev/null
grep -q "Categories=Game;" "$prefix/share/applications/$app.desktop" || fail "desktop entry is no game"

# Started the way the menu entry does (by name on PATH), from another folder.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
run() {
    env -u HH_DATA_DIR -u HH_SETTINGS -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$tmp/home" \
        PATH="$prefix/bin:$PATH" SDL_AUDIODRIVER=dummy "$@"
}
# The menu entry's own command line, with the run's flags after it.
command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app.desktop")
[[ -n $command && $command != *%* ]] || fail "unexpected Exec line '$command'"
version=$(run $command --version)
[[ $version == "HitchHaul $(cat "$build/package-version.txt")" ]] || fail "--version says '$version'"
run $command --headless --seconds 1 --dump-state state.json > run.log 2>&1 ||
    { cat run.log; fail "the installed game did not run"; }
grep -q '"scene": *"LoadingKVZ"' state.json || fail "no state dump of the first scene"
grep -q "font file" run.log && { cat run.log; fail "fonts not found"; }
[[ -f $tmp/home/.local/share/hitchhaul/prefs.db ]] || fail "saves not in ~/.local/share/hitchhaul"
[[ $(ls "$prefix/bin") == hitchhaul ]] || fail "written next to the executable: $(ls "$prefix/bin")"

# A level the settings would play, driven straight away, works from the installed data too.
run hitchhaul --headless --level hill:1 --seconds 2 > level.log 2>&1 ||
    { cat level.log; fail "level hill:1 did not start"; }

# Damaged data: one message naming the folder and the file, and a non-zero exit.
rm "$prefix/share/hitchhaul/levels/city/1.json"
if run hitchhaul --headless --seconds 1 > damaged.log 2>&1; then fail "ran with damaged data"; fi
grep -q "$prefix/share/hitchhaul" damaged.log || { cat damaged.log; fail "folder not named"; }
grep -q "levels/city/1.json is missing" damaged.log || { cat damaged.log; fail "file not named"; }
[[ $(wc -l < damaged.log) -eq 1 ]] || { cat damaged.log; fail "more than one message"; }
echo "installed game ran from $tmp/elsewhere"
