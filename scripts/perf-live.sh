#!/bin/bash
# What a player feels of the real program: cubimora in a real X window (Xvfb, no graphics
# card) with its sound mixed for real (SDL's disk audio driver, paced like a sound card),
# played by xdotool for a scripted minute: the eye logo, an idle main menu, then a game with
# a swipe or a right-click every second. Prints one "key value" line per figure:
#   launch_ms       launch to the first frame, seen from outside (the game logs it)
#   first_frame_ms  the same by the game's own clock
#   worst_gap_ms    the longest time between two frames shown over the whole minute
#   late_gaps       how many of those gaps were over 50 ms
#   cpu_menu        share of one core on the idle main menu (10 s, after 8 s on it)
#   cpu_play        share of one core while playing (20 s)
#   peak_mb         peak resident memory over the minute
#   threads         threads of the process while playing
#
# usage: scripts/perf-live.sh CUBIMORA [SCALE]   (SCALE 1: the window the game opens; 3: the
# window resized to three times the logical screen). Exit 77 when Xvfb or xdotool is missing.
set -u

GAME=$1
SCALE=${2:-1}
command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 || exit 77

WORK=$(mktemp -d "${TMPDIR:-/tmp}/cubimora-live.XXXXXX")
XPID=""
GPID=""
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  [ -n "$GPID" ] && stop "$GPID"
  [ -n "$XPID" ] && stop "$XPID"
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
ms_now() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
hz=$(getconf CLK_TCK 2>/dev/null || echo 100)
# Share of one core used by the game over the next $1 seconds, while $2 (a function) plays.
cpu_over() {
  local c0 c1 t0 t1
  c0=$(cpu_ticks "$GPID")
  t0=$(ms_now)
  "$2" "$1"
  c1=$(cpu_ticks "$GPID")
  t1=$(ms_now)
  awk -v c=$((c1 - c0)) -v hz="$hz" -v ms=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / hz / (ms / 1000) }'
}

screen=1280x1024x24
[ "$SCALE" = 3 ] && screen=1300x2100x24
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$WORK/display" \
  >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 1 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "error Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${PERF_AUDIO:-disk} SDL_DISKAUDIOFILE=/dev/null
unset SDL_RENDER_DRIVER

mkdir -p "$WORK/save"
# The game's log comes through a pipe that this shell reads as it is written: the moment the
# first frame's line arrives is seen at once, and watching for it costs the starting game
# nothing (polling the log file started a process every few milliseconds beside it).
mkfifo "$WORK/log.pipe"
us_now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }
t0=$(us_now)
"$GAME" --save-dir "$WORK/save" --seed 1 --frame-stats >/dev/null 2>"$WORK/log.pipe" &
GPID=$!
exec 4<"$WORK/log.pipe"
t1=""
while IFS= read -r -u 4 line; do
  printf '%s\n' "$line" >>"$WORK/game.log"
  case $line in
    *'first frame after'*) t1=$(us_now); break ;;
  esac
done
[ -n "$t1" ] || { echo "error the game stopped: $(tail -n 1 "$WORK/game.log" 2>/dev/null)"; exit 1; }
cat <&4 >>"$WORK/game.log" &
LPID=$!
exec 4<&-
echo "launch_ms $(( (t1 - t0 + 500) / 1000 ))"
echo "first_frame_ms $(sed -n 's/^cubimora: first frame after \([0-9.]*\) ms.*/\1/p' "$WORK/game.log")"

WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Cubimora$' 2>/dev/null | head -n 1)
[ -n "$WIN" ] || { echo "error no window"; exit 1; }
if [ "$SCALE" = 3 ]; then
  xdotool windowmove "$WIN" 0 0 windowsize "$WIN" 1248 2016
  sleep 0.5
fi
eval "$(xdotool getwindowgeometry --shell "$WIN")"  # X Y WIDTH HEIGHT
# A point of the logical 416 x 672 screen, in the window (the picture is centred, scaled).
at() {
  awk -v x="$1" -v y="$2" -v W="$WIDTH" -v H="$HEIGHT" -v X="$X" -v Y="$Y" 'BEGIN {
    s = W / 416; if (H / 672 < s) s = H / 672
    printf "%d %d", X + (W - 416 * s) / 2 + x * s, Y + (H - 672 * s) / 2 + y * s }'
}
click() { xdotool mousemove $(at "$1" "$2") click "${3:-1}"; }

sleep 12  # the eye logo, then the menu until the start-up work in the background is done
idle() { sleep "$1"; }
echo "cpu_menu $(cpu_over 10 idle)"
click 208 172  # Play
sleep 3
# A player: a swipe on the board, then a right-click, in turn, one a second.
play() {
  local end=$(($(ms_now) + $1 * 1000)) k=0 x y
  while [ "$(ms_now)" -lt "$end" ]; do
    x=$((48 + (k * 96) % 320))
    y=$((112 + (k * 160) % 448))
    if [ $((k % 2)) = 0 ]; then
      xdotool mousemove $(at "$x" "$y") mousedown 1 mousemove $(at $((x + 40)) "$y") \
        mouseup 1
    else
      click "$x" "$y" 3
    fi
    k=$((k + 1))
    sleep 1
  done
}
echo "cpu_play $(cpu_over 20 play)"
echo "threads $(ls "/proc/$GPID/task" 2>/dev/null | wc -l)"
echo "peak_mb $(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$GPID/status")"
stop "$GPID"
wait "$GPID" 2>/dev/null
GPID=""
wait "$LPID" 2>/dev/null  # the rest of the log, up to the frame stats written at the end
sed -n 's/^cubimora: frame stats: .*longest gap \([0-9.]*\) ms.*, \([0-9]*\) gaps over 50 ms$/worst_gap_ms \1\nlate_gaps \2/p' \
  "$WORK/game.log"
grep -E "^cubimora: (renderer|video|no sound|audio|frame stats)" "$WORK/game.log" | sed "s/^cubimora: /note /"
