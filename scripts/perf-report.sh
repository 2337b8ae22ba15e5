#!/bin/bash
# The performance report behind `make bench`: every benchmark of the project with its goal
# beside it, then what a player feels of the whole program: the headless simulation speed,
# the rendered frame time, the start-up time to the first frame, the CPU use of a running
# game and the peak memory; then a scripted minute of the real program in an X window with
# its sound mixed (scripts/perf-live.sh): first frame, longest frame gap, CPU and memory.
#
# usage: scripts/perf-report.sh [BUILD_DIR]   (default: build; it must be built already)
# PERF_BENCH_ARGS passes more options to every benchmark program, for example
#   PERF_BENCH_ARGS=--benchmark_filter=FullBoard scripts/perf-report.sh
# The raw benchmark results stay in BUILD_DIR/perf/*.json.
set -u

BUILD=${1:-build}
GAME="$BUILD/src/sdl/cubimora"
SIM="$BUILD/cubimora-sim"
OUT="$BUILD/perf"
mkdir -p "$OUT"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/cubimora-perf.XXXXXX")
cleanup() {
  # The games this report started, should it be interrupted.
  [ -f "$WORK/pids" ] && while read -r p; do kill "$p" 2>/dev/null; done <"$WORK/pids"
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Everything runs headless and silent, the same on a desktop and in CI.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

note() { echo "  ... $*" >&2; }
ms_now() { echo $(($(date +%s%N) / 1000000)); }
ROWS="$WORK/rows"
: >"$ROWS"
# One line of the report: what, value, unit, goal ("< N unit", "> N unit" or free text).
row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$ROWS"; }

# ---- the benchmarks -------------------------------------------------------------------------

# Goals of the benchmarks that carry none in their label, and a plain description of each.
# Patterns are awk regular expressions over the benchmark's name.
cat >"$WORK/goals" <<'EOF'
^BM_Board247Frame_Desktop$	frame of a full d8 board, 247 real blocks (desktop)	-
^BM_Board247Frame_Phone$	frame of a full d8 board, 247 real blocks (phone)	-
^BM_NormalLevelDiff8_Frame$	frame of a whole d8 normal level	-
^BM_NormalLevelDiff8_Fill$	a d8 level's fill at screen start	< 33 ms (one frame)
^BM_FullBoardFrame_Index$	full d8 board frame, spatial index	-
^BM_FullBoardFrame_PlainScan$	full d8 board frame, plain scan	-
^BM_SaveAchOnDisk$	statistics save, synced to disk	< 33 ms (one frame)
^BM_StatsFileParseAndWrite$	statistics file, INI work alone	< 1 ms
^BM_NameEntryFrame$	frame of the name entry, keyboard open	< 50 us/frame
^BM_RenderEverythingOneThread$	every sound and track synthesized, one thread	no goal (the baseline)
^BM_RenderEverythingAsTheGameDoes$	every sound and track, as the game does it	< 3967 ms (before the eye logo ends)
^BM_RenderMenuMusic$	the menu music alone	< 3967 ms (before the eye logo ends)
^BM_RenderEffects$	the sound effects (the start-up waits for them)	< 200 ms (inside the start-up's 300)
^BM_StreamMenuMusicLap$	the menu music streamed for one 38.4 s loop, as the feeder does	< 384 ms (under 1 % of a core)
^BM_Render/	synthesis of one sound: %s	no goal (detail of the lines above)
^BM_RenderFullBoardWithFireworks/	rendered frame, full d8 board, %s new fireworks a frame	-
^BM_StepAndRenderFullBoard$	frame of a full d8 board, logic and drawing	< 5 ms/frame
^BM_GenerateAllArt$	every sprite and backdrop drawn and uploaded	< 2000 ms (drawn in the eye logo's spare frame time)
^BM_FirstFramesArt$	the art the first frames draw (paid at start-up)	-
^BM_IndexInside/	frame of %s blocks on the screen, six box tests each	-
^BM_IndexOutside/	frame of %s blocks far off the screen, six box tests each	-
^BM_IndexScattered/	frame of %s blocks scattered 20,000 pixels around the screen	-
^BM_SaveOnGameThreadWithWriter$	a statistics save as the game thread pays it (writer thread)	< 1 ms
EOF

BENCHES=""
for b in "$BUILD/bench/cubimora_bench" "$BUILD/src/sdl/cubimora_render_bench" \
  $(find "$BUILD" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -name '*_bench' -print \
    2>/dev/null | sort); do
  [ -x "$b" ] || continue
  case " $BENCHES " in *" $b "*) continue ;; esac
  BENCHES="$BENCHES $b"
done
[ -n "$BENCHES" ] || row "benchmarks" "none" "" "not built (is libbenchmark-dev installed?)"
for b in $BENCHES; do
  name=$(basename "$b")
  note "running $name"
  # shellcheck disable=SC2086
  if ! "$b" --benchmark_out="$OUT/$name.json" --benchmark_out_format=json \
    ${PERF_BENCH_ARGS:-} >"$OUT/$name.txt" 2>&1; then
    row "$name" "failed" "" "see $OUT/$name.txt"
    continue
  fi
  awk -v goals="$WORK/goals" '
    BEGIN {
      FS = "\t"
      while ((getline line < goals) > 0) {
        split(line, f, "\t")
        n++; pat[n] = f[1]; what[n] = f[2]; goal[n] = f[3]
      }
      FS = " "
    }
    function str(s) { sub(/^[^:]*: *"/, "", s); sub(/",? *$/, "", s); return s }
    function num(s) { sub(/^[^:]*: */, "", s); sub(/,? *$/, "", s); return s + 0 }
    /"benchmarks": \[/ { inb = 1; next }
    !inb { next }
    /^    \{/ { name = ""; t = ""; unit = ""; label = ""; err = ""; next }
    /^      "name":/ { name = str($0) }
    /^      "real_time":/ { t = num($0) }
    /^      "time_unit":/ { unit = str($0) }
    /^      "label":/ { label = str($0) }
    /^      "error_message":/ { err = str($0) }
    /^    \}/ {
      if (name == "") next
      # The name without the run settings Google Benchmark appends.
      base = name
      while (sub(/\/(real_time|iterations:[0-9]+|min_time:[0-9.]+s?|repeats:[0-9]+)$/, "", base)) {}
      arg = index(base, "/") ? substr(base, index(base, "/") + 1) : ""
      d = base; g = ""
      for (i = 1; i <= n; i++) if (base ~ pat[i]) {
        d = what[i]
        if (index(d, "%s")) sub(/%s/, arg, d)
        else if (arg != "") d = d " (" arg ")"
        g = goal[i]
        break
      }
      # Times in the largest unit that keeps them at 1 or more.
      while (t >= 1000 && unit != "s") {
        t /= 1000
        unit = unit == "ns" ? "us" : unit == "us" ? "ms" : "s"
      }
      # A label that states a goal, or that there is none, has the last word.
      if (label ~ /^(goal|baseline|none|no goal)/ || g == "" || g == "-") g = label
      if (g == "") g = "no goal given"
      sub(/^goal /, "", g)
      d = d "  [" base "]"
      if (err != "") printf "%s\tfailed\t\t%s\n", d, err
      else printf "%s\t%.3g\t%s\t%s\n", d, t, unit, g
      if (base == "BM_FullBoardFrame_Index") idx = t
      if (base == "BM_FullBoardFrame_PlainScan") scan = t
      # In one unit, for the ratios below.
      us = t * (unit == "ns" ? 1e-3 : unit == "ms" ? 1e3 : unit == "s" ? 1e6 : 1)
      if (base ~ /^BM_Index(Inside|Outside|Scattered)\//) at[base] = us
    }
    END {
      if (idx > 0 && scan > 0)
        printf "spatial index against the plain scan, full d8 board\t%.1f\tx faster\t> 2 x faster\n", scan / idx
      # The same count far off the screen against on it, per entity (the time of a frame of
      # N blocks over the same on the screen).
      for (n = 1000; n <= 10000; n *= 10) {
        i = at["BM_IndexInside/" n]
        if (i > 0 && at["BM_IndexOutside/" n] > 0)
          printf "spatial index, %d blocks far off the screen against on it (per entity)\t%.2f\tx\t< 2 x\n", n, at["BM_IndexOutside/" n] / i
        if (i > 0 && at["BM_IndexScattered/" n] > 0)
          printf "spatial index, %d blocks scattered around the screen against on it\t%.2f\tx\tno goal (memory-bound)\n", n, at["BM_IndexScattered/" n] / i
      }
    }' "$OUT/$name.json" >>"$ROWS"
done

# ---- the whole program ----------------------------------------------------------------------

have_game=0
[ -x "$GAME" ] && have_game=1
[ -x "$SIM" ] || row "headless simulation" "n/a" "" "cubimora-sim not built"
[ "$have_game" = 1 ] || row "the game (cubimora)" "n/a" "" "not built (no SDL2?)"

# Peak resident memory of a command, in kB.
peak_kb() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$WORK/peak" "$@" >/dev/null 2>&1
    tail -n 1 "$WORK/peak"
    return
  fi
  "$@" >/dev/null 2>&1 &
  local pid=$! hwm=0 v
  while kill -0 "$pid" 2>/dev/null; do
    v=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [ -n "$v" ] && hwm=$v
    sleep 0.02
  done
  wait "$pid"
  echo "$hwm"
}

# A normal game at difficulty 8 from the main menu's Play button, then N more frames.
normal_game() {
  printf 'seed 1\nstart\nset diffsetting 8\nframes 125\n'
  printf 'press 208 172\nrelease 208 172\nframes 30\nexpect screen "room1Maingame"\n'
  [ "$1" -gt 0 ] && printf 'frames %s\n' "$1"
}

if [ -x "$SIM" ]; then
  note "timing cubimora-sim"
  normal_game 0 >"$WORK/short.sim"
  normal_game 60000 >"$WORK/long.sim"
  t0=$(ms_now)
  "$SIM" "$WORK/short.sim" >/dev/null 2>&1
  t1=$(ms_now)
  if "$SIM" "$WORK/long.sim" >"$WORK/sim.out" 2>&1; then
    t2=$(ms_now)
    ms=$((t2 - t1 - (t1 - t0)))
    [ "$ms" -lt 1 ] && ms=1
    row "headless simulation, a d8 normal game without input" \
      "$(awk -v ms="$ms" 'BEGIN { printf "%.0f", 60000 * 1000 / ms }')" "frames/s" \
      "> 3000 frames/s (100 x real time)"
    row "peak memory, cubimora-sim over that game" \
      "$(awk -v kb="$(peak_kb "$SIM" "$WORK/long.sim")" 'BEGIN { printf "%.1f", kb / 1024 }')" \
      "MB" "< 100 MB"
  else
    row "headless simulation" "failed" "" "$(head -n 1 "$WORK/sim.out")"
  fi
fi

# Milliseconds per frame of `cubimora --script` over 900 frames of a normal game: every frame
# stepped, drawn and shown in the offscreen window (the start-up and menu are taken out).
script_frame_ms() {
  normal_game 0 >"$WORK/a.sim"
  normal_game 900 >"$WORK/b.sim"
  local t0 t1 t2
  t0=$(ms_now)
  "$GAME" --script "$WORK/a.sim" >/dev/null 2>"$WORK/a.err" || return 1
  t1=$(ms_now)
  "$GAME" --script "$WORK/b.sim" >/dev/null 2>"$WORK/b.err" || return 1
  t2=$(ms_now)
  awk -v d=$((t2 - t1 - (t1 - t0))) 'BEGIN { printf "%.2f", d / 900 }'
}
renderer_of() { sed -n 's/^cubimora: renderer //p' "$1" | head -n 1; }

# The interactive game, started as a player starts it; echoes its pid once the first frame is
# shown (its stderr in $WORK/live.err), or fails after 20 s.
start_live() {
  local extra=()
  "$GAME" --help 2>/dev/null | grep -q -- '--screen' && [ "${1:-}" = game ] &&
    extra=(--screen room1Maingame)
  mkdir -p "$WORK/save"
  local t0
  t0=$(ms_now)
  "$GAME" --save-dir "$WORK/save" --seed 1 "${extra[@]}" >/dev/null 2>"$WORK/live.err" &
  local pid=$!
  echo "$pid" >>"$WORK/pids"
  for _ in $(seq 1 2000); do
    if grep -q 'first frame after' "$WORK/live.err"; then
      echo $(($(ms_now) - t0)) >"$WORK/launch_ms"  # as seen from outside, within 10 ms
      echo "$pid"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.01
  done
  kill "$pid" 2>/dev/null
  return 1
}
# SDL turns SIGTERM into a quit; a game that does not quit within 3 s gets SIGKILL.
stop_live() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

if [ "$have_game" = 1 ]; then
  note "timing the rendered frame"
  if v=$(SDL_RENDER_DRIVER=software script_frame_ms); then
    row "rendered frame, d8 game, software renderer (logic, drawing, showing)" "$v" "ms" \
      "< 5 ms/frame"
  else
    row "rendered frame, software renderer" "failed" "" "$(tail -n 1 "$WORK/b.err")"
  fi
  # The renderer SDL picks here, when it is not the software one (a GPU's, or Mesa's).
  if v=$(script_frame_ms) && r=$(renderer_of "$WORK/b.err") && [ "$r" != software ]; then
    row "rendered frame, d8 game, default renderer here ($r)" "$v" "ms" \
      "< 33 ms/frame (30 frames a second)"
  fi

  note "timing the start-up"
  starts=""
  launches=""
  for _ in 1 2 3 4 5; do
    if pid=$(start_live); then
      starts="$starts $(sed -n 's/^cubimora: first frame after \([0-9.]*\) ms.*/\1/p' "$WORK/live.err")"
      launches="$launches $(cat "$WORK/launch_ms")"
      stop_live "$pid"
    fi
  done
  median() { echo "$@" | tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  if [ -n "$starts" ]; then
    r=$(renderer_of "$WORK/live.err")
    row "start-up to the first frame, by the game's clock, median of 5 ($r renderer)" \
      "$(median $starts)" "ms" "< 300 ms"
    row "start-up to the first frame, from the launch of the program, median of 5" \
      "$(median $launches)" "ms" "< 300 ms"
  else
    row "start-up to the first frame" "failed" "" "$(tail -n 1 "$WORK/live.err")"
  fi

  # A running game on its play screen, 5 s of it after 3 s to settle: CPU and peak memory.
  watch_live() {
    local pid hz c0 c1 s0 s1 hwm r
    if ! pid=$(start_live game); then
      row "the running game" "failed" "" "$(tail -n 1 "$WORK/live.err")"
      return
    fi
    r=$(renderer_of "$WORK/live.err")
    sleep 3
    hz=$(getconf CLK_TCK 2>/dev/null || echo 100)
    c0=$(cpu_ticks "$pid")
    s0=$(ms_now)
    sleep 5
    c1=$(cpu_ticks "$pid")
    s1=$(ms_now)
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    stop_live "$pid"
    local where="$r renderer"
    [ "$SDL_VIDEODRIVER" = x11 ] && where="X window (Xvfb), $where"
    [ -n "$c0" ] && [ -n "$c1" ] && row "CPU use of a running game, $where (share of one core)" \
      "$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ms=$((s1 - s0)) 'BEGIN { printf "%.1f", 100 * c / hz / (ms / 1000) }')" \
      "%" "< 10 %"
    [ -n "$hwm" ] && row "peak memory of a running game after 8 s, $where" \
      "$(awk -v kb="$hwm" 'BEGIN { printf "%.1f", kb / 1024 }')" "MB" "< 100 MB"
  }
  note "watching a running game for 8 s"
  SDL_RENDER_DRIVER=software watch_live
  if ! grep -q 'renderer software' <("$GAME" --script "$WORK/a.sim" 2>&1 >/dev/null); then
    note "and again with the renderer SDL picks here"
    watch_live
  fi
  # In a real X window too, where Xvfb is at hand: the picture then goes to an X server.
  if command -v Xvfb >/dev/null 2>&1; then
    note "and in an X window (Xvfb)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    xpid=$!
    echo "$xpid" >>"$WORK/pids"
    for _ in $(seq 1 100); do
      [ -s "$WORK/display" ] && break
      sleep 0.1
    done
    if [ -s "$WORK/display" ]; then
      DISPLAY=":$(head -n 1 "$WORK/display")" SDL_VIDEODRIVER=x11 watch_live
    fi
    stop_live "$xpid"
  fi
  normal_game 900 >"$WORK/mem.sim"
  row "peak memory, cubimora --script over 900 frames of a d8 game, software renderer" \
    "$(awk -v kb="$(SDL_RENDER_DRIVER=software peak_kb "$GAME" --script "$WORK/mem.sim")" 'BEGIN { printf "%.1f", kb / 1024 }')" \
    "MB" "< 100 MB"
fi

# ---- a scripted minute in a real window ---------------------------------------------------

# The goals for the real program under Xvfb without a graphics card, sound mixed: one scripted
# minute each at the window the game opens and at three times the logical size.
if [ "$have_game" = 1 ]; then
  for scale in 1 3; do
    note "a scripted minute in an X window at ${scale}x (Xvfb, sound on)"
    ( unset SDL_VIDEODRIVER SDL_AUDIODRIVER; "$(dirname "$0")/perf-live.sh" "$GAME" "$scale" ) \
      >"$WORK/live$scale" 2>&1
    rc=$?
    if [ "$rc" = 77 ]; then
      row "real window at ${scale}x" "n/a" "" "needs Xvfb and xdotool"
      break
    fi
    get() { awk -v k="$1" '$1 == k { print $2 }' "$WORK/live$scale"; }
    if [ -z "$(get worst_gap_ms)" ]; then
      row "real window at ${scale}x" "failed" "" "$(grep -m1 error "$WORK/live$scale")"
      continue
    fi
    cp "$WORK/live$scale" "$OUT/live${scale}x.txt"
    w="X window ${scale}x, sound on"
    if [ "$scale" = 1 ]; then
      row "first frame after launch, seen from outside ($w)" "$(get launch_ms)" "ms" "< 80 ms"
      row "first frame by the game's clock ($w)" "$(get first_frame_ms)" "ms" "< 80 ms"
      row "CPU on the idle main menu ($w, share of one core)" "$(get cpu_menu)" "%" "< 1 %"
      row "CPU while playing ($w, share of one core)" "$(get cpu_play)" "%" "< 3 %"
    else
      row "CPU while playing ($w, share of one core)" "$(get cpu_play)" "%" "< 6 %"
    fi
    row "longest time between two frames over the minute ($w)" "$(get worst_gap_ms)" "ms" "< 50 ms"
    row "peak memory over the minute ($w)" "$(get peak_mb)" "MB" "< 60 MB"
    row "threads while playing ($w)" "$(get threads)" "" "no goal"
  done
fi

# ---- the report -----------------------------------------------------------------------------

echo
echo "Cubimora performance report: $(uname -n), $(nproc 2>/dev/null || echo '?') cores," \
  "$(date -u '+%Y-%m-%d %H:%M UTC'), build $BUILD" \
  "($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2>/dev/null))"
awk -F '\t' '
  # The value in the goal unit, when both are times.
  function scale(u) { return u == "ns" ? 1e-9 : u == "us" ? 1e-6 : u == "ms" ? 1e-3 : u == "s" ? 1 : 0 }
  {
    what = $1; v = $2; unit = $3; goal = $4; verdict = ""
    if (match(goal, /^[<>] *[0-9.]+ *[a-zA-Z%\/ ]*/)) {
      op = substr(goal, 1, 1)
      rest = substr(goal, 2); sub(/^ */, "", rest)
      limit = rest + 0
      gu = rest; sub(/^[0-9.]+ */, "", gu); sub(/[\/ (].*$/, "", gu)
      x = v + 0
      if (scale(unit) && scale(gu)) x = v * scale(unit) / scale(gu)
      else if (gu != "" && index(unit, gu) != 1) x = ""
      if (v !~ /^[0-9.e+-]+$/) verdict = ""
      else if (x == "") verdict = ""
      else if ((op == "<" && x < limit) || (op == ">" && x > limit)) { verdict = "ok"; met++ }
      else { verdict = "MISSED"; missed++ }
    }
    val = v (unit != "" ? " " unit : "")
    if (goal ~ /^[<>]/) goal = "goal " goal
    printf "%-84s %14s  %s%s\n", what, val, goal, verdict != "" ? "  " verdict : ""
  }
  END { printf "\n%d goals met, %d missed\n", met, missed }' "$ROWS"
