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
app=$(cat "$build/package-app-id.txt")
data=share/games/hitchhaul
for f in games/hitchhaul $data/settings.json $data/levels/hill/1.json \
         $data/fonts/DejaVuSans.ttf $data/fonts/DejaVuSans-Bold.ttf share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/hitchhaul.6.gz \
         share/icons/hicolor/48x48/apps/$app.png share/icons/hicolor/128x128/apps/$app.png \
         share/icons/hicolor/256x256/apps/$app.png share/locale/de/LC_MESSAGES/hitchhaul.mo; do
    [[ -e $prefix/$f ]] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null
appstreamcli validate-tree --no-net "$prefix" >/dev/null
grep -q "Categories=Game;" "$prefix/share/applications/$app.desktop" || fail "desktop entry is no game"

# One application id names the entry, the metainfo and the icon.
metainfo=$prefix/share/metainfo/$app.metainfo.xml
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/$app.desktop")
[[ $icon == "$app" ]] || fail "the entry's Icon= is '$icon', not $app"
for tag in "<id>$app</id>" "<launchable type=\"desktop-id\">$app.desktop</launchable>" \
           "<icon type=\"stock\">$app</icon>"; do
    grep -qF "$tag" "$metainfo" || fail "metainfo lacks $tag"
done
# The newest release the metainfo lists is this build's version.
first_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1)
[[ $first_release == "<release version=\"$(cat "$build/package-version.txt")\"" ]] ||
    fail "the metainfo's newest release is $first_release"

# The font links are relative, as Debian wants, and reach the system's fonts from the prefix.
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    target=$(readlink "$prefix/$data/fonts/$font")
    [[ $target == ../* ]] || fail "the link to $font is not relative: $target"
    [[ -s $prefix/$data/fonts/$font ]] || fail "the link to $font leads nowhere: $target"
done

# Started the way the menu entry does (by name on PATH), from another folder.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
run() {
    env -u HH_DATA_DIR -u HH_SETTINGS -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$tmp/home" \
        PATH="$prefix/games:$PATH" SDL_AUDIODRIVER=dummy "$@"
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
[[ $(ls "$prefix/games") == hitchhaul ]] || fail "written next to the executable: $(ls "$prefix/games")"

# A level the settings would play, driven straight away, works from the installed data too.
run hitchhaul --headless --level hill:1 --seconds 2 > level.log 2>&1 ||
    { cat level.log; fail "level hill:1 did not start"; }

# Damaged data: one message naming the folder and the file, and a non-zero exit.
rm "$prefix/$data/levels/city/1.json"
if run hitchhaul --headless --seconds 1 > damaged.log 2>&1; then fail "ran with damaged data"; fi
grep -q "$prefix/$data" damaged.log || { cat damaged.log; fail "folder not named"; }
grep -q "levels/city/1.json is missing" damaged.log || { cat damaged.log; fail "file not named"; }
[[ $(wc -l < damaged.log) -eq 1 ]] || { cat damaged.log; fail "more than one message"; }
echo "installed game ran from $tmp/elsewhere"
