# What the real-window tests share, sourced by each: skipping where there is no Xvfb or
# xdotool, a work folder removed at the end (kept with KEEP=1), stopping a process politely
# and then firmly, an X display of their own, and what an AddressSanitizer build of the game
# needs there. Uses GAME; sets WORK, XVFB_PID, GAME_PID, KEEP and, in open_display, DISPLAY.

skip() {
  echo "SKIPPED: $*"
  exit 77
}
command -v Xvfb >/dev/null 2>&1 || skip "Xvfb not available"
command -v xdotool >/dev/null 2>&1 || skip "xdotool not available"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/cubimora-${XVFB_TEST_NAME:-xvfb}.XXXXXX")
XVFB_PID=""
GAME_PID=""
KEEP=0
# SDL turns SIGTERM into a polite quit, which a stuck game may never get to: then SIGKILL.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
}
cleanup() {
  [ -n "$GAME_PID" ] && stop "$GAME_PID"
  [ -n "$XVFB_PID" ] && stop "$XVFB_PID"
  wait 2>/dev/null
  if [ "$KEEP" = 1 ]; then
    echo "pictures and logs kept in $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT

# A 640 x 840 X screen, kept as an XWD file in $WORK/Xvfb_screen0.
open_display() {
  Xvfb -displayfd 3 -screen 0 640x840x24 -fbdir "$WORK" -nolisten tcp -noreset \
    3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$WORK/display" ] ||
    skip "Xvfb is installed but could not open a display: $(tail -n 2 "$WORK/xvfb.log")"
  DISPLAY=":$(head -n 1 "$WORK/display")"
  export DISPLAY
}

# Under AddressSanitizer the leak check also sees what system libraries keep for the whole
# run: libdbus, which SDL opens on X11, and Mesa's GL driver. Such a build draws with SDL's
# software renderer straight into the window, so no GL driver is loaded, and libdbus is excused.
if grep -qa __asan_init "$GAME"; then
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  # One suppressions file counts, so the ones already given come along.
  given=$(echo "${LSAN_OPTIONS:-}" | tr ':' '\n' | sed -n 's/^suppressions=//p' | tail -n 1)
  { [ -n "$given" ] && cat "$given"; echo 'leak:libdbus-1.so'; } >"$WORK/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$WORK/lsan.supp"
fi
