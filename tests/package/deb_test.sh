#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package into a temporary folder and checks what apt-get would install: the
# file name, the runtime dependencies (libraries, never -dev packages), the files, and that the
# unpacked game runs from another folder. Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(cat "$build/package-version.txt")
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" > "$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; exit 1; }
deb=$tmp/out/hitchhaul_${version}_amd64.deb
[[ -f $deb ]] || { ls "$tmp/out"; fail "no hitchhaul_${version}_amd64.deb"; }
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends != *-dev* ]] || fail "depends on a -dev package"
for lib in libsdl2-2.0-0 libbullet libsqlite3-0 libcurl4 libpugixml librecast libgles2 \
           fonts-dejavu-core; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/hitchhaul ./usr/share/hitchhaul/settings.json \
         ./usr/share/hitchhaul/levels/hill/1.json ./usr/share/applications/com.example.hitchhaul.desktop \
         ./usr/share/metainfo/com.example.hitchhaul.metainfo.xml ./usr/share/man/man6/hitchhaul.6.gz \
         ./usr/share/icons/hicolor/256x256/apps/hitchhaul.png; do
    grep -qF " $f" <<< "$contents" || fail "package lacks $f"
done
grep -qF "./usr/share/hitchhaul/fonts/DejaVuSans.ttf -> /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" \
    <<< "$contents" || fail "the font is no link into fonts-dejavu-core"

# Unpacked anywhere, the game finds its data beside its own folder.
dpkg-deb -x "$deb" "$tmp/root"
mkdir -p "$tmp/elsewhere" && cd "$tmp/elsewhere"
env -u HH_DATA_DIR -u HH_SETTINGS HOME="$tmp/home" SDL_AUDIODRIVER=dummy \
    "$tmp/root/usr/bin/hitchhaul" --headless --seconds 1 > run.log 2>&1 ||
    { cat run.log; fail "the packaged game did not run"; }
echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes"
