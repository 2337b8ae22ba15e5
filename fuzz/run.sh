#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer + UBSan) and runs each
# for a bounded time on a copy of its seed corpus.
#   fuzz/run.sh [SECONDS]      default 10 seconds a target; FUZZ_BUILD sets the build folder
# Without clang or its libFuzzer runtime it says so and succeeds, so `make test` runs anywhere.
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-10}
OUT=${FUZZ_BUILD:-build-fuzz}
CXX=${FUZZ_CXX:-clang++}

if ! command -v "$CXX" >/dev/null 2>&1; then
  echo "fuzz: $CXX not found, fuzzing skipped"
  exit 0
fi
mkdir -p "$OUT"
probe="$OUT/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe"
if ! "$CXX" -fsanitize=fuzzer "$probe" -o "$OUT/probe" >/dev/null 2>&1; then
  echo "fuzz: $CXX has no libFuzzer runtime, fuzzing skipped"
  exit 0
fi

FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc"
"$CXX" $FLAGS fuzz/ini_fuzz.cpp src/progress/ini.cpp src/runtime/format.cpp -o "$OUT/ini_fuzz"
"$CXX" $FLAGS fuzz/hiscore_fuzz.cpp src/progress/hiscore_file.cpp src/progress/ini.cpp \
  src/runtime/format.cpp -o "$OUT/hiscore_fuzz"

# The script checker and the level reader need the whole core (the registry knows every
# kind and screen by name); build it once into an archive.
CORE_SRCS=$(ls src/runtime/*.cpp src/platform/*.cpp src/state/*.cpp src/board/*.cpp \
  src/levels/*.cpp src/screens/*.cpp src/progress/*.cpp src/services/*.cpp src/game/*.cpp \
  src/sim/*.cpp src/synth/*.cpp src/controls/*.cpp 2>/dev/null)
mkdir -p "$OUT/core"
export CXX FLAGS OUT DATA="$(pwd)/data"
# Compile a few at a time; a file older than its object is not compiled again.
printf '%s\n' $CORE_SRCS | xargs -P "${FUZZ_JOBS:-4}" -I{} sh -c '
  o="$OUT/core/$(echo "{}" | tr / _).o"
  if [ ! -f "$o" ] || [ "{}" -nt "$o" ]; then
    $CXX $FLAGS -fsanitize=fuzzer-no-link -DCUBIMORA_TREE_DATA_DIR="\"$DATA\"" \
      -c "{}" -o "$o" || exit 255
  fi'
objs=""
for f in $CORE_SRCS; do objs="$objs $OUT/core/$(echo "$f" | tr / _).o"; done
"$CXX" $FLAGS fuzz/script_fuzz.cpp $objs -lpthread -o "$OUT/script_fuzz"
"$CXX" $FLAGS fuzz/level_fuzz.cpp $objs -lpthread -o "$OUT/level_fuzz"

for target in ini hiscore script level; do
  work="$OUT/corpus-$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${SECONDS_EACH}s"
  # New inputs go to the build folder's corpus; the seeds in the tree are only read.
  "$OUT/${target}_fuzz" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$OUT/${target}-" -print_final_stats=1 "$work" "fuzz/corpus/$target" \
    2>"$OUT/$target.log" || { tail -40 "$OUT/$target.log"; exit 1; }
  grep -E "stat::number_of_executed_units|Done" "$OUT/$target.log" | tail -2
done
