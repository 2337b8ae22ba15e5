#!/bin/bash
# The core, cubimora-sim and the core tests need no SDL: configures the project where
# pkg-config finds no SDL2 (it looks in an empty folder), builds cubimora-sim there and runs a
# scenario with it. CUBIMORA_SDL=ON in the same place must stop with a clear message instead.
#
# usage: build_without_sdl.sh SOURCE_DIR BUILD_DIR JOBS
set -u
SRC=$1
OUT=$2
JOBS=${3:-2}
fail() {
  echo "FAILED: $*"
  exit 1
}
mkdir -p "$OUT/no-pkgconfig"
export PKG_CONFIG_LIBDIR="$OUT/no-pkgconfig" PKG_CONFIG_PATH=""
conf() { cmake -S "$SRC" -B "$1" -DCUBIMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}"; }

conf "$OUT/auto" -DCUBIMORA_SDL=AUTO >"$OUT/auto.log" 2>&1 || { cat "$OUT/auto.log"; fail "configure without SDL failed"; }
grep -q "SDL2 not found" "$OUT/auto.log" || fail "configure did not say it builds without the desktop game"
targets=$(cmake --build "$OUT/auto" --target help)
echo "$targets" | grep -q "cubimora-sim" || fail "no cubimora-sim target"
echo "$targets" | grep -q "cubimora_tests" || fail "no cubimora_tests target"
echo "$targets" | grep -qE '\.\.\. cubimora$' && fail "a desktop target was made without SDL"
cmake --build "$OUT/auto" -j "$JOBS" --target cubimora-sim cubimora_look >"$OUT/build.log" 2>&1 ||
  { tail -30 "$OUT/build.log"; fail "cubimora-sim or the look layer does not build without SDL"; }
printf 'seed 7\nstart\nframes 150\nexpect screen "main_menu"\nprint hash\n' |
  "$OUT/auto/cubimora-sim" >"$OUT/sim.out" 2>&1 || { cat "$OUT/sim.out"; fail "the sim built without SDL failed its script"; }
echo "without SDL: cubimora-sim built and ran: $(cat "$OUT/sim.out")"

rm -rf "$OUT/on"
if conf "$OUT/on" -DCUBIMORA_SDL=ON >"$OUT/on.log" 2>&1; then
  fail "CUBIMORA_SDL=ON configured although SDL2 cannot be found"
fi
grep -q "finds no SDL2" "$OUT/on.log" || { cat "$OUT/on.log"; fail "CUBIMORA_SDL=ON without SDL2 gave no clear message"; }
echo "CUBIMORA_SDL=ON without SDL2: $(grep -m1 -A1 'finds no SDL2' "$OUT/on.log" | tr -s ' ' | tr '\n' ' ')"
echo "PASSED"
