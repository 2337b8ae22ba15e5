#!/bin/bash
# The Debian package as a player gets it: builds it with CPack, checks what it holds and
# declares, unpacks it into a temporary root (nothing is installed on this machine) and runs
# the unpacked game from there: --version, --help, and a short script with a screenshot under
# the offscreen video driver. The script plays custom level 1 from a level file changed in the
# unpacked root only, so it passes only when the game read its data through the installed
# layout, not from the source tree. lintian (no errors), appstreamcli and
# desktop-file-validate check the package and its metadata.
#
# usage: run_package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
BUILD=$1
SRC=$2
VERSION=$3
ID=io.github.cubimora.Cubimora

fail() {
  echo "FAILED: $*"
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (make test-deps installs it)"
done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cubimora-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# ---- build it -------------------------------------------------------------------------------
(cd "$BUILD" && cpack -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1) ||
  { cat "$WORK/cpack.log"; fail "cpack could not build the package"; }
DEB=$(ls "$WORK"/out/cubimora_"$VERSION"_*.deb 2>/dev/null | head -n 1)
[ -n "$DEB" ] || fail "no cubimora_${VERSION}_ARCH.deb in $WORK/out: $(ls "$WORK/out")"
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"
dpkg-deb -I "$DEB"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = cubimora ] || fail "the package is called '$(field Package)'"
[ "$(field Version)" = "$VERSION" ] || fail "the package's version is '$(field Version)', not $VERSION"
DEPENDS=$(field Depends)
for dep in libsdl2-2.0-0 fonts-dejavu-core; do
  echo "$DEPENDS" | tr ',' '\n' | grep -q "^ *$dep\b" || fail "Depends lacks $dep: $DEPENDS"
done
# Nothing it does not link or read: the linked libraries' packages and the font.
LINKED=$(dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/games/cubimora >"$WORK/cubimora.bin" &&
  objdump -p "$WORK/cubimora.bin" | awk '$1 == "NEEDED" { print $2 }' | sort)
echo "links: $(echo $LINKED)"
for dep in $(echo "$DEPENDS" | tr ',' '\n' | sed 's/(.*//; s/ //g'); do
  case "$dep" in
    fonts-dejavu-core) ;;
    *)
      dpkg -L "$dep" 2>/dev/null >"$WORK/files.txt"
      held=0
      for lib in $LINKED; do grep -qF "/$lib" "$WORK/files.txt" && held=1; done
      [ "$held" = 1 ] || fail "Depends names $dep, which holds none of the libraries the game links"
      ;;
  esac
done

# ---- what it holds --------------------------------------------------------------------------
dpkg-deb -x "$DEB" "$WORK/root" || fail "dpkg-deb -x failed"
R=$WORK/root
for f in usr/games/cubimora usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$ID.svg usr/share/man/man6/cubimora.6.gz \
  usr/share/doc/cubimora/copyright usr/share/doc/cubimora/changelog.gz; do
  [ -s "$R/$f" ] || fail "the package lacks /$f"
done
for n in 01 02 03 04 05 06 07 08 09 10; do
  cmp -s "$R/usr/share/cubimora/levels/level$n.txt" "$SRC/data/levels/level$n.txt" ||
    fail "/usr/share/cubimora/levels/level$n.txt is not the level of the source tree"
done
for size in 16 24 32 48 64 128 256; do
  png=$R/usr/share/icons/hicolor/${size}x$size/apps/$ID.png
  [ -s "$png" ] || fail "no ${size}x$size icon"
  # A PNG's width and height are big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$dims" = "$size $size" ] || fail "the ${size}x$size icon is $dims"
done
echo "files: game, menu entry, metainfo, icons (SVG and 7 PNG sizes), manual page, levels"

# ---- the metadata ---------------------------------------------------------------------------
desktop-file-validate "$R/usr/share/applications/$ID.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$ID" "$R/usr/share/applications/$ID.desktop" || fail "the menu entry's icon is not $ID"
appstreamcli validate --no-net --explain "$R/usr/share/metainfo/$ID.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q "<release version=\"$VERSION\"" "$R/usr/share/metainfo/$ID.metainfo.xml" ||
  fail "the metainfo has no release $VERSION"
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.txt" 2>&1
echo "lintian:"
grep -v 'running with root privileges' "$WORK/lintian.txt" | sed 's/^/  /'
grep -q '^E: ' "$WORK/lintian.txt" && fail "lintian reports errors"

# ---- the unpacked game ----------------------------------------------------------------------
GAME=$R/usr/games/cubimora
out=$("$GAME" --version) || fail "cubimora --version failed"
[ "$out" = "cubimora $VERSION" ] || fail "cubimora --version says '$out'"
"$GAME" --help >"$WORK/help.txt" || fail "cubimora --help failed"
zcat "$R/usr/share/man/man6/cubimora.6.gz" | sed 's/\\-/-/g' >"$WORK/man.txt"
for opt in $(grep -o -- '--[a-z-]*' "$WORK/help.txt" | sort -u); do
  grep -q -- "$opt" "$WORK/man.txt" || fail "the manual page does not mention $opt"
done
"$GAME" --no-such-option >"$WORK/bad.out" 2>"$WORK/bad.err"
rc=$?
[ "$rc" = 2 ] || fail "an unknown option exits with $rc, not 2"
[ "$(wc -l <"$WORK/bad.err")" = 1 ] || fail "an unknown option gets more than one line: $(cat "$WORK/bad.err")"

# Custom level 1 of the unpacked root gets six red blocks; the source tree's has three.
LEVEL=$R/usr/share/cubimora/levels/level01.txt
{
  echo "name = Unpacked"
  echo "RRRRRR......."
  for _ in $(seq 2 19); do echo "............."; done
} >"$LEVEL"
cat >"$WORK/play.sim" <<SIM
goto Cus_level1
frames 16
expect count:obj_redblock 6
screenshot $WORK/level1.bmp
SIM
mkdir -p "$WORK/save"
(cd "$WORK" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$GAME" --save-dir "$WORK/save" --script "$WORK/play.sim" >"$WORK/play.out" 2>"$WORK/play.err")
rc=$?
[ "$rc" = 0 ] || { cat "$WORK/play.out" "$WORK/play.err"; fail "the unpacked game's script run exited with $rc"; }
[ "$(head -c 2 "$WORK/level1.bmp" 2>/dev/null)" = BM ] || fail "no screenshot"
echo "the unpacked game played its own level 1 and took a screenshot ($(stat -c %s "$WORK/level1.bmp") bytes)"
echo "PASSED"
