#!/bin/bash
# The desktop window between runs and in and out of full screen, in a real X window (Xvfb,
# no window manager, as a new user's bare X session): the game keeps its window's place, size
# and full-screen state in window.ini and opens that way again; F11 on and off brings the
# letterboxed picture back at once at the window's own size; a remembered window too big for
# the screen opens scaled down to fit.
#
# usage: run_window_test.sh CUBIMORA CUBIMORA_SIM XWD_PROBE
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool here).
set -u
GAME=$1
SIM=$2
PROBE=$3
LIMIT=10  # seconds for each wait

HERE=$(cd "$(dirname "$0")" && pwd)
XVFB_TEST_NAME=window
# shellcheck source=xvfb_common.sh
. "$HERE/xvfb_common.sh"
fail() {
  echo "FAILED: $*"
  KEEP=1
  [ -f "$WORK/now.xwd" ] && "$PROBE" bmp "$WORK/now.xwd" 0,0,640,840 "$WORK/failed.bmp" &&
    echo "the screen: $WORK/failed.bmp"
  [ -f "$WORK/game.log" ] && { echo "--- the game's output:"; tail -n 20 "$WORK/game.log"; }
  [ -f "$WORK/save/window.ini" ] && { echo "--- window.ini:"; cat "$WORK/save/window.ini"; }
  exit 1
}
step() { echo "[${SECONDS}s] $*"; }

# The main menu's Play button, from the simulator.
read -r PLAY_X PLAY_Y < <(printf 'start\nframes 125\nprint obj_Newgame.x obj_Newgame.y\n' |
  "$SIM" | awk '{ printf "%s ", $2 } END { print "" }')
case "$PLAY_X$PLAY_Y" in
  *[!0-9.-]* | "") fail "cubimora-sim does not show the Play button (obj_Newgame)" ;;
esac
PLAY_X=${PLAY_X%.*}
PLAY_Y=${PLAY_Y%.*}

open_display
mkdir -p "$WORK/save"


start_game() {
  SDL_AUDIODRIVER=dummy "$GAME" --seed 1 --save-dir "$WORK/save" >>"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Cubimora$' 2>/dev/null | head -n 1)
  [ -n "$WIN" ] || fail "no window titled Cubimora within 20 s"
}
# SIGTERM is the desktop's polite quit: the game ends its loop and keeps its window.
quit_game() {
  kill -TERM "$GAME_PID"
  for _ in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not quit within 10 s of SIGTERM"
  wait "$GAME_PID"
  rc=$?
  GAME_PID=""
  [ "$rc" = 0 ] || fail "the game ended with status $rc"
}
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  echo "$X,$Y,$WIDTH,$HEIGHT"
}
wait_geometry() { # WANT
  local until=$((SECONDS + LIMIT))
  while [ "$(geometry)" != "$1" ]; do
    [ "$SECONDS" -ge "$until" ] && fail "the window is at $(geometry), not $1"
    sleep 0.1
  done
}
shot() { cp "$WORK/Xvfb_screen0" "$WORK/now.xwd"; }
# The main menu drawn letterboxed in the window as it is now: the Play button's red where the
# window's own letterbox puts it, and black bars beside the picture when there are bars.
letterboxed() {
  local g r gg b
  g=$(geometry)
  read -r r gg b < <("$PROBE" mean "$WORK/now.xwd" "$g" $((PLAY_X + 8)) $((PLAY_Y + 6)) 40 8)
  [ $((r - gg)) -ge 60 ] && [ $((r - b)) -ge 60 ] || return 1
  # The logical screen's four corners are inside the window, not cut off.
  read -r r gg b < <("$PROBE" mean "$WORK/now.xwd" "$g" 400 650 12 12)
  [ $((r + gg + b)) -gt 30 ] || return 1
  read -r r gg b < <("$PROBE" mean "$WORK/now.xwd" "$g" -6 300 4 40)
  [ $((r + gg + b)) -le 6 ] || return 1
  read -r r gg b < <("$PROBE" mean "$WORK/now.xwd" "$g" 420 300 4 40)
  [ $((r + gg + b)) -le 6 ]
}
wait_letterboxed() { # WHAT
  local until=$((SECONDS + LIMIT))
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $1"
    shot
    letterboxed && return 0
    [ "$SECONDS" -ge "$until" ] && fail "$1"
    sleep 0.2
  done
}
menu() { # the start-up screen, skipped with a click, then the main menu
  local until=$((SECONDS + 20))
  while :; do
    shot
    letterboxed && return 0
    [ "$SECONDS" -ge "$until" ] && fail "no main menu within 20 s"
    geometry >/dev/null
    read -r x y < <("$PROBE" map "$WIDTH" "$HEIGHT" 208 520)
    xdotool mousemove $((X + x)) $((Y + y)) click 1
    sleep 0.3
  done
}
ini() { sed -n "s/^$1 = //p" "$WORK/save/window.ini" 2>/dev/null; }

# ---- first run: the player moves and sizes the window, goes full screen and back ----------
start_game
xdotool windowmove "$WIN" 30 40 windowsize "$WIN" 520 760
wait_geometry 30,40,520,760
menu
step "main menu in a 520 x 760 window at (30, 40)"
xdotool key --window "$WIN" F11
sleep 1
xdotool key --window "$WIN" F11
wait_geometry 30,40,520,760
wait_letterboxed "after F11 on and off the picture is not letterboxed in the 520 x 760 window"
step "F11 on and off: the letterboxed picture is back at once"
quit_game
[ "$(ini x),$(ini y),$(ini width),$(ini height),$(ini fullscreen)" = 30,40,520,760,0 ] ||
  fail "window.ini does not keep the window as it was left"
step "window.ini: 30,40 520 x 760, not full screen"

# ---- second run: it opens as it was left; quit in full screen --------------------------------
start_game
wait_geometry 30,40,520,760
menu
step "the second run opens at (30, 40), 520 x 760"
xdotool key --window "$WIN" F11
sleep 1
quit_game
[ "$(ini width),$(ini height),$(ini fullscreen)" = 520,760,1 ] ||
  fail "window.ini does not keep full screen with the window's own size"
step "quit in full screen: window.ini has full screen and the 520 x 760 window"

# ---- third run: opens in full screen; F11 leaves it for the remembered window ---------------
start_game
sleep 1
xdotool key --window "$WIN" F11
wait_geometry 30,40,520,760
wait_letterboxed "leaving the remembered full screen does not give the letterboxed 520 x 760 window"
step "the third run opened in full screen; F11 gives back the 520 x 760 window, letterboxed"
quit_game
[ "$(ini fullscreen)" = 0 ] || fail "window.ini still says full screen"

# ---- a remembered window too big for the screen ---------------------------------------------
printf 'x = 0\ny = 0\nwidth = 2000\nheight = 3000\nfullscreen = 0\n' >"$WORK/save/window.ini"
start_game
# 640 x 840 screen: the 2000 x 3000 window at 0.28 of its size.
wait_geometry 0,0,560,840
menu
step "a 2000 x 3000 window opens scaled down to 560 x 840, the picture whole"
quit_game
echo "PASSED"
