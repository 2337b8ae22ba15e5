#!/bin/bash
# The real game in a real X window: starts `cubimora` under Xvfb and plays it with real mouse
# and key events from xdotool, the way a player would: skip the eye logo with a click, press
# Play, swipe a block into a line, right-click the line's end, open the in-game menu with
# Escape and leave through its Quit button. After every step it looks at the screen (Xvfb
# keeps it in an XWD file) until the step shows, within a generous time.
#
# The board is known beforehand: the same seed fills the same board in cubimora-sim, which
# also finds a swipe that lines blocks up and proves that the right-click scores there.
#
# usage: run_xvfb_test.sh CUBIMORA CUBIMORA_SIM XWD_PROBE
# Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool here).
set -u

GAME=$1
SIM=$2
PROBE=$3
HERE=$(cd "$(dirname "$0")" && pwd)
LIMIT=45  # seconds for the waits; with the quit and the clean-up the test stays under 60

XVFB_TEST_NAME=xvfb
# shellcheck source=xvfb_common.sh
. "$HERE/xvfb_common.sh"

fail() {
  echo "FAILED: $*"
  KEEP=1
  if [ -f "$WORK/now.xwd" ] && [ -n "${GEOM:-}" ]; then
    "$PROBE" bmp "$WORK/now.xwd" "$GEOM" "$WORK/failed.bmp" && echo "the screen: $WORK/failed.bmp"
  fi
  if [ -f "$WORK/game.log" ]; then
    echo "--- the game's output:"
    tail -n 20 "$WORK/game.log"
  fi
  exit 1
}
time_left() { [ "$SECONDS" -lt "$LIMIT" ]; }
step() { echo "[${SECONDS}s] $*"; }
# CUBIMORA_XVFB_KEEP=1 keeps a picture of every step (and the work folder) to look at.
[ "${CUBIMORA_XVFB_KEEP:-0}" = 1 ] && KEEP=1
picture() {
  [ "${CUBIMORA_XVFB_KEEP:-0}" = 1 ] && "$PROBE" bmp "$WORK/now.xwd" "$GEOM" "$WORK/$1.bmp"
  return 0
}

# ---- the plan, worked out in the simulator --------------------------------------------------

# The main menu's Play button (208 x 48).
read -r PLAY_X PLAY_Y < <(printf 'start\nframes 125\nprint obj_Newgame.x obj_Newgame.y\n' |
  "$SIM" | awk '{ printf "%s ", $2 } END { print "" }')
case "$PLAY_X$PLAY_Y" in
  *[!0-9.-]* | "") fail "cubimora-sim does not show the Play button (obj_Newgame) on the main menu" ;;
esac
PLAY_CX=$((${PLAY_X%.*} + 104))
PLAY_CY=$((${PLAY_Y%.*} + 24))

fresh_board() {  # the script that reaches a filled board of a normal game with seed $1
  printf 'seed %s\nstart\nframes 125\npress %s %s\nrelease %s %s\nframes 40\n' \
    "$1" "$PLAY_CX" "$PLAY_CY" "$PLAY_CX" "$PLAY_CY"
  printf 'expect screen "room1Maingame"\n'
}
# The board's cells as "X Y SPRITE FRAME" lines, from `draws`.
board_cells() {
  awk '$1 == "sprite" && NF >= 5 && $4 % 32 == 0 && $5 % 32 == 0 && $4 >= 0 && $4 <= 384 &&
       $5 >= 0 && $5 <= 576 { print $4, $5, $2, $3 }' "$1" | sort -u
}
# The rows the first-time hint scrolls through are no place to look for blocks.
clear_of_hint() { [ "$1" -lt 32 ] || [ "$1" -ge 96 ]; }
clamp() { # value lo hi
  local v=$1
  [ "$v" -lt "$2" ] && v=$2
  [ "$v" -gt "$3" ] && v=$3
  echo "$v"
}

PLAN=""
for SEED in $(seq 1 40); do
  fresh_board "$SEED" | (cat; echo draws) | "$SIM" >"$WORK/board.txt" 2>&1 ||
    fail "cubimora-sim could not fill a board: $(head -3 "$WORK/board.txt")"
  # Blocks crack and fall on their own. Until the player touches the board the game draws the
  # same chances as the sim, so the cells that change in the sim's first minute untouched are
  # the ones to keep away from.
  fresh_board "$SEED" | (cat; echo 'frames 1800'; echo draws) | "$SIM" >"$WORK/later.txt" 2>&1 ||
    fail "cubimora-sim could not run the board on: $(head -3 "$WORK/later.txt")"
  board_cells "$WORK/board.txt" >"$WORK/cells0.txt"
  board_cells "$WORK/later.txt" >"$WORK/cells1.txt"
  sort "$WORK/cells0.txt" "$WORK/cells1.txt" | uniq -u | awk '{ print $1, $2 }' |
    sort -u >"$WORK/unstable.txt"
  steady() { ! grep -qx "$1 $2" "$WORK/unstable.txt"; }
  while read -r SX SY DX DY FX FY EX EY L0X L0Y STX STY LEN; do
    ok=1
    for y in "$SY" "$FY" "$L0Y" $((L0Y + STY * 32 * (LEN - 1))); do
      clear_of_hint "$y" || ok=0
    done
    # The swiped block's way and the line must stay as they are.
    x=$SX
    y=$SY
    while :; do
      steady "$x" "$y" || ok=0
      [ "$x" = "$FX" ] && [ "$y" = "$FY" ] && break
      x=$((x + DX * 32))
      y=$((y + DY * 32))
    done
    for i in $(seq 0 $((LEN - 1))); do
      steady $((L0X + STX * 32 * i)) $((L0Y + STY * 32 * i)) || ok=0
    done
    [ "$ok" = 1 ] || continue
    RX=$(clamp $((SX + 16 + DX * 64)) 1 415)
    RY=$(clamp $((SY + 16 + DY * 64)) 1 600)
    score=$({
      fresh_board "$SEED"
      printf 'press %s %s\nmove %s %s\nrelease %s %s\nframes 30\nprint score\n' \
        $((SX + 16)) $((SY + 16)) "$RX" "$RY" "$RX" "$RY"
      printf 'secondary %s %s\nframes 30\nprint score\n' $((EX + 16)) $((EY + 16))
    } | "$SIM" | awk '$1 == "score" { printf "%s ", $2 }')
    set -- $score
    if [ "${1:-x}" = 0 ] && [ "${2:-0}" != 0 ]; then
      PLAN="$SX $SY $DX $DY $FX $FY $EX $EY $L0X $L0Y $STX $STY $LEN $RX $RY"
      EXPECT_SCORE=$2
      break
    fi
  done < <(awk -f "$HERE/line_up.awk" "$WORK/board.txt" | sort -n -k2 -k1 | head -n 40)
  [ -n "$PLAN" ] && break
done
[ -n "$PLAN" ] || fail "no seed from 1 to 40 gives a swipe that lines up blocks in cubimora-sim"
read -r SX SY DX DY FX FY EX EY L0X L0Y STX STY LEN RX RY <<<"$PLAN"
step "seed $SEED: swipe ($SX,$SY) by ($DX,$DY) to ($FX,$FY), right-click ($EX,$EY)," \
  "a line of $LEN; the sim scores $EXPECT_SCORE"
# Every grid cell of the fresh board and whether a block stands there.
awk '{ print $1, $2 }' "$WORK/cells0.txt" | sort -u >"$WORK/blocks.txt"

# ---- an X display of our own ---------------------------------------------------------------

open_display
step "Xvfb on $DISPLAY"

# ---- the game -------------------------------------------------------------------------------

mkdir -p "$WORK/save"
SDL_AUDIODRIVER=dummy "$GAME" --seed "$SEED" --save-dir "$WORK/save" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^Cubimora$' 2>/dev/null | head -n 1)
[ -n "$WIN" ] || fail "no window titled Cubimora within 20 s"
step "window $WIN"

# A fixed size, wider than the game's shape, so the picture sits between two black bars.
xdotool windowmove "$WIN" 20 20 windowsize "$WIN" 600 800
GEOM=""
while time_left; do
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  if [ "$WIDTH" = 600 ] && [ "$HEIGHT" = 800 ]; then
    GEOM="$X,$Y,$WIDTH,$HEIGHT"
    break
  fi
  sleep 0.1
done
[ -n "$GEOM" ] || fail "the window did not take the size 600 x 800"
WIN_X=$X
WIN_Y=$Y

shot() { cp "$WORK/Xvfb_screen0" "$WORK/now.xwd"; }
mean() { "$PROBE" mean "$WORK/now.xwd" "$GEOM" "$@"; }
# Moves the pointer to a logical point.
point() {
  local x y
  read -r x y < <("$PROBE" map 600 800 "$1" "$2")
  xdotool mousemove $((WIN_X + x)) $((WIN_Y + y))
}
park() { point 400 664; }  # over the HUD, away from every block
# A block's look is bright and coloured; the backdrop between blocks is dark. Reads "R G B"
# lines (the middle of each cell) and prints 1 for a block, 0 for none.
BLOCKISH='{ hi = $1; lo = $1; for (i = 2; i <= 3; i++) { if ($i > hi) hi = $i; if ($i < lo) lo = $i }
  print (hi >= 140 && hi - lo >= 70) ? 1 : 0 }'
cell_middle() { echo $(($1 + 6)) $(($2 + 6)) 20 20; }
# "1" or "0" for each cell X Y X Y ..., all read in one go.
blocks_at() {
  while [ $# -ge 2 ]; do
    cell_middle "$1" "$2"
    shift 2
  done | "$PROBE" means "$WORK/now.xwd" "$GEOM" | awk "$BLOCKISH" | tr -d '\n'
}
near() { # "R G B" "R G B" tolerance
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le "$3" ] || return 1
  done
}
# Polls the screen until `$@` holds; fails with DESC when time runs out.
wait_until() { # DESC SECONDS command...
  local desc=$1 until=$((SECONDS + $2))
  shift 2
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $desc"
    shot
    "$@" && return 0
    { [ "$SECONDS" -ge "$until" ] || ! time_left; } && fail "$desc"
    sleep 0.2
  done
}

drawn() { [ "$("$PROBE" colours "$WORK/now.xwd" "$GEOM" 0 0 416 672)" -ge 4 ]; }
menu_shown() {
  local r g b
  read -r r g b < <(mean $((PLAY_CX - 96)) $((PLAY_CY - 18)) 40 8)
  [ $((r - g)) -ge 60 ] && [ $((r - b)) -ge 60 ]
}
bars_black() {
  near "$("$PROBE" mean "$WORK/now.xwd" "$GEOM" -50 0 40 672)" "0 0 0" 2 &&
    near "$("$PROBE" mean "$WORK/now.xwd" "$GEOM" 426 0 40 672)" "0 0 0" 2
}

wait_until "the game drew nothing within 20 s" 20 drawn
step "$(grep -m 1 '^cubimora: renderer' "$WORK/game.log" | sed 's/^cubimora: //')"
if menu_shown; then
  step "the main menu came before the start-up screen could be seen"
else
  step "start-up screen; a click skips it"
  point 208 520
  xdotool click 1
fi
wait_until "no main menu within 10 s" 10 menu_shown
wait_until "the letterbox bars beside the picture are not black" 5 bars_black
step "main menu"
picture menu

# ---- a normal game --------------------------------------------------------------------------

# Every steady cell clear of the hint, with what the sim says stands there (1 block, 0 not).
for y in $(seq 0 32 576); do
  clear_of_hint "$y" || continue
  for x in $(seq 0 32 384); do
    steady "$x" "$y" || continue
    grep -qx "$x $y" "$WORK/blocks.txt" && echo "$x $y 1" || echo "$x $y 0"
  done
done >"$WORK/cells.txt"
board_matches() {
  awk '{ print $1 + 6, $2 + 6, 20, 20 }' "$WORK/cells.txt" |
    "$PROBE" means "$WORK/now.xwd" "$GEOM" | awk "$BLOCKISH" >"$WORK/seen.txt"
  paste -d ' ' "$WORK/cells.txt" "$WORK/seen.txt" | awk '$3 != $4 { bad++ } END { exit bad > 0 }'
}
# Play, held for a few frames. A game starved of processor time (a sanitizer build on a busy
# machine) can still miss it, so a menu still there after a few seconds is pressed again.
press_play() {
  point "$PLAY_CX" "$PLAY_CY"
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  park
  PLAY_AGAIN=$((SECONDS + 4))
}
board_or_play_again() {
  board_matches && return 0
  [ "$SECONDS" -ge "$PLAY_AGAIN" ] && menu_shown && step "Play again" && press_play
  return 1
}
press_play
wait_until "the board of seed $SEED did not appear as cubimora-sim fills it" 12 board_or_play_again
step "the board stands as the sim filled it"
picture board
BLOCK=$(mean $((SX + 6)) $((SY + 6)) 20 20)
SCORE_BEFORE=$("$PROBE" hash "$WORK/now.xwd" "$GEOM" 96 610 36 24)

# The swipe: press on the block, drag, release.
point $((SX + 16)) $((SY + 16))
xdotool mousedown 1
for i in 1 2 3 4; do
  sleep 0.05
  point $((SX + 16 + (RX - SX - 16) * i / 4)) $((SY + 16 + (RY - SY - 16) * i / 4))
done
sleep 0.05
xdotool mouseup 1
park
moved() {
  [ "$(blocks_at "$SX" "$SY" "$FX" "$FY")" = 01 ] &&
    near "$(mean $((FX + 6)) $((FY + 6)) 20 20)" "$BLOCK" 40
}
wait_until "the swiped block did not slide from ($SX,$SY) to ($FX,$FY)" 8 moved
step "the block slid to ($FX,$FY)"
picture swiped

LINE_CELLS=$(for i in $(seq 0 $((LEN - 1))); do
  echo $((L0X + STX * 32 * i)) $((L0Y + STY * 32 * i))
done)
line_gone() {
  [ "$(blocks_at $LINE_CELLS)" = "$(printf '%*s' "$LEN" '' | tr ' ' 0)" ] &&
    [ "$("$PROBE" hash "$WORK/now.xwd" "$GEOM" 96 610 36 24)" != "$SCORE_BEFORE" ]
}
point $((EX + 16)) $((EY + 16))
xdotool click 3
park
wait_until "the right-clicked line did not go, or the score did not change" 8 line_gone
step "the line is gone and the score changed"
picture removed

# Escape opens the in-game menu: its dark red panel covers the board.
menu_open() { near "$(mean 84 420 24 40)" "128 0 0" 40; }
xdotool key Escape
wait_until "Escape did not open the in-game menu" 8 menu_open
step "in-game menu"
picture ingame_menu

# Its Quit button ends the program, cleanly. The buttons come a moment after the panel.
quit_shown() { ! near "$(mean 128 454 16 8)" "128 0 0" 40; }
wait_until "the in-game menu shows no Quit button" 8 quit_shown
picture ingame_menu_buttons
point 197 468
xdotool click 1
for _ in $(seq 1 100); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$GAME_PID" 2>/dev/null; then
  shot
  fail "the in-game menu's Quit button did not end the game within 10 s"
fi
wait "$GAME_PID"
rc=$?
GAME_PID=""
[ "$rc" = 0 ] || fail "the game ended with exit status $rc"
step "the game quit with status 0"
echo "PASSED"
