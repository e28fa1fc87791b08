#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian binary package from debian/ in a temporary copy of the tree (the tracked and
# new files, as they are now), runs lintian on it, checks what apt-get would install, and keeps
# the .deb, .changes and lintian's report in OUT_DIR (default build/deb).
#   tools/deb.sh [OUT_DIR]        then: sudo apt-get install ./build/deb/hitchhaul_*.deb
# Needs dpkg-dev, debhelper and lintian besides the build's packages (tools/setup.sh installs
# those); DEB_BUILD_OPTIONS=nocheck leaves out the unit tests dh_auto_test runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build/deb}" && cd "${1:-$top/build/deb}" && pwd)
for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" > /dev/null ||
        { echo "deb: $tool is missing (apt-get install dpkg-dev debhelper lintian)" >&2; exit 1; }
done
fail() { echo "deb: FAIL: $*" >&2; exit 1; }

version=$(sed -n '1s/^hitchhaul (\([^)]*\)).*/\1/p' "$top/debian/changelog") # 0.2.0-1
upstream=${version%-*}                                                        # 0.2.0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/hitchhaul-$upstream
mkdir -p "$tree"
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree"

jobs=$(nproc)
((jobs > 8)) && jobs=8
echo "deb: building hitchhaul $version in $tree"
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b) > "$work/build.log" 2>&1 ||
    { cp "$work/build.log" "$out/"; tail -n 60 "$work/build.log"
      fail "dpkg-buildpackage failed (log: $out/build.log)"; }
cp "$work/build.log" "$out/"
changes=$(ls "$work"/hitchhaul_"$version"_*.changes)
deb=$(ls "$work"/hitchhaul_"$version"_*.deb)
cp "$changes" "$work"/*.deb "$work"/*.buildinfo "$out/"

# The source package too, for lintian's checks of debian/: the tree without debian/ is the
# release tarball, as a tag's archive would be.
(cd "$tree" && debian/rules clean > /dev/null 2>&1 &&
    tar --exclude="hitchhaul-$upstream/debian" -C "$work" -cJf \
        "$work/hitchhaul_$upstream.orig.tar.xz" "hitchhaul-$upstream" &&
    dpkg-source -b . > "$work/source.log" 2>&1) ||
    { cat "$work/source.log"; fail "the source package was not built"; }
dsc=$work/hitchhaul_$version.dsc

# No error, no warning, nor any pedantic or informational tag.
rc=0
lintian --pedantic --display-info "$changes" "$dsc" > "$out/lintian.txt" 2> "$work/lintian.err" ||
    rc=$?
grep -v '^running with root privileges' "$work/lintian.err" >> "$out/lintian.txt" || true
cat "$out/lintian.txt"
((rc == 0)) && [[ ! -s $out/lintian.txt ]] || fail "lintian reports the above (exit $rc)"

# What apt-get would install.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends != *-dev* ]] || fail "depends on a -dev package"
for lib in libsdl2-2.0-0 libbullet libsqlite3-0 libcurl4 libpugixml librecast libgles2 \
           fonts-dejavu-core; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done
app=$(sed -n 's/^set(HH_APP_ID \(.*\))$/\1/p' "$top/cmake/Release.cmake")
contents=$(dpkg-deb -c "$deb")
for f in ./usr/games/hitchhaul ./usr/share/games/hitchhaul/settings.json \
         ./usr/share/games/hitchhaul/levels/hill/1.json ./usr/share/applications/$app.desktop \
         ./usr/share/metainfo/$app.metainfo.xml ./usr/share/man/man6/hitchhaul.6.gz \
         ./usr/share/icons/hicolor/256x256/apps/$app.png ./usr/share/doc/hitchhaul/copyright \
         ./usr/share/doc/hitchhaul/changelog.Debian.gz ./usr/share/locale/de/LC_MESSAGES/hitchhaul.mo; do
    grep -qF " $f" <<< "$contents" || fail "package lacks $f"
done
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    grep -qF "./usr/share/games/hitchhaul/fonts/$font -> ../../../fonts/truetype/dejavu/$font" \
        <<< "$contents" || fail "the font $font is no relative link into fonts-dejavu-core"
done

# Unpacked, with this system's fonts beside it, the game runs, finds its data and says the
# package's version.
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/root/usr/share/fonts" "$work/elsewhere" "$work/home"
ln -s /usr/share/fonts/truetype "$work/root/usr/share/fonts/truetype"
(cd "$work/elsewhere" && env -u HH_DATA_DIR -u HH_SETTINGS HOME="$work/home" SDL_AUDIODRIVER=dummy \
    "$work/root/usr/games/hitchhaul" --headless --seconds 1 > run.log 2>&1) ||
    { cat "$work/elsewhere/run.log"; fail "the packaged game did not run"; }
said=$("$work/root/usr/games/hitchhaul" --version)
[[ $said == "HitchHaul $upstream" ]] || fail "--version says '$said', the package is $version"
echo "deb: $(basename "$deb"), $(stat -c %s "$deb") bytes, installed size" \
    "$(dpkg-deb -f "$deb" Installed-Size) KiB; lintian clean; in $out"
