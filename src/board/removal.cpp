// Line removal: the double tap (desktop: right button) on a colour block takes away the
// blocks that continue its colour in each of the four directions, and scores them.
#include "board/board.h"
#include "state/feedback.h"

namespace cubi::board {

namespace {

// A cracked block of the colour and an any-block complete a line as well.
bool matches(World& w, const Entity& e, double x, double y, int c) {
  const Kinds& K = kinds(w);
  return w.place_meeting(e, x, y, K.colour[c]) || w.place_meeting(e, x, y, K.cracked[c]) ||
         w.place_meeting(e, x, y, K.any);
}

}  // namespace

void remove_lines(World& w, Entity& e, double base, const CellFits& fits,
                  const std::function<void()>& on_line) {
  Record& st = w.st;
  const double x0 = e.x(), y0 = e.y();
  static const int dirs[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};  // down, up, right, left
  for (const auto& d : dirs) {
    auto cx = [&](int k) { return x0 + d[0] * 32.0 * k; };
    auto cy = [&](int k) { return y0 + d[1] * 32.0 * k; };
    if (!fits(cx(1), cy(1)) || !fits(cx(2), cy(2))) continue;
    w.position_destroy(cx(1), cy(1));
    w.position_destroy(cx(2), cy(2));
    st.score += base;
    double shown = base;
    st.scoreflashdisplay = shown;
    // Cell 7 is never looked at: a line longer than 7 leaves its far end behind.
    for (int k = 3; k <= 6; ++k) {
      if (!fits(cx(k), cy(k))) break;
      w.position_destroy(cx(k), cy(k));
      double step = base + 5 * (k - 2);
      st.score += step;
      shown += step;
      st.scoreflashdisplay = shown;
    }
    if (on_line) on_line();
    w.destroy(e);  // its removal handling runs the first time only
  }
}

void colour_double_tap(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  Record& st = w.st;
  int c = colour_index(w, e.kind);
  if (st.levellost != 0 || c < 0) return;
  vibrate(w, 31);
  if (vibrations_on(w)) {
    if (st.tutorial == 0)
      level_ctrl_alarm1(w, 30);
    else if (st.tutorial == 1)
      tut_ctrl_alarm1(w, 30);
  }
  if (st.drawinfoonexit != 0) return;
  if (e.get(F_blockautomove) == 0 && e.speed == 0) {
    remove_lines(
        w, e, kColour[c].base_points, [&](double x, double y) { return matches(w, e, x, y, c); },
        [&] {
          if (st.tutinfo == 8 && st.tutorial == 1) st.achblocksdestroyed += 1;
        });
    // A value left from a removal a moment ago counts again: the level controller clears it.
    if (st.scoreflashdisplay > 0) st.*kColour[c].points += st.scoreflashdisplay;
    if (is1(e, F_directionmoving)) {
      e.set(F_directionmoving, 0);  // a second double tap lifts the lock
      return;
    }
    e.set(F_directionmoving, 1);
    w.set_alarm(e, 2, kTapLock);
  }
  if (st.scoreflashdisplay > 0) sfx(w, S.take);
}

void red_middle(World& w, Entity& e) {
  if (ignores_player(w)) return;
  w.st.score += 55;
  w.destroy(e);
}

}  // namespace cubi::board
