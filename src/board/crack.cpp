// Cracking: the shake after a successful crack roll, the turn into the cracked kind and its
// fall, and the cracked kinds' own begin update (cracked mode falls again over a gap).
#include "board/board.h"
#include "state/feedback.h"

namespace cubi::board {

void colour_shake(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  sfx(w, S.shake);
  w.set_alarm(e, 3, 45);
}

void colour_crack(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Sounds& S = sounds(w);
  int c = colour_index(w, e.kind);
  if (c < 0) return;
  w.change_kind(e, K.cracked[c]);
  if (!e.alive) return;
  w.set_motion(e, kCrackFallSpeed, 270);
  sfx(w, S.crack);
  if (w.st.tutorial == 0 && vibrations_on(w)) {
    vibrate(w, 5);
    level_ctrl_alarm1(w, 30);
  }
}

void cracked_begin(World& w, Entity& e) {
  int c = colour_index(w, e.kind);
  if (c >= 0) w.set_sprite(e, ids(w).cracked_look[c][look_of(w, c)]);
  if (is1(e, F_directionmoving) && e.speed > 0) e.set(F_movecracked, 1);
  if (is1(e, F_movecracked)) {
    if (e.x() != e.get(F_endx)) {
      e.set(F_blockautomove, 2);
      e.set(F_BlockEffect, 1);
    }
    if (e.y() != e.get(F_endy)) {
      e.set(F_blockautomove, 1);
      e.set(F_BlockEffect, 1);
    }
  }
  if (w.st.crackedmode == 1 && e.speed == 0 && w.place_free(e, e.x(), e.y() + 32)) {
    e.set(F_blockautomove, 1);
    e.set(F_movecracked, 1);
    w.set_motion(e, kCrackFallSpeed, 270);
  }
}

void cracked_red_alarm1(World& w, Entity& e) {
  e.set(F_blockautomove, 1);
  e.set(F_blockbeencracked, 1);
  w.set_motion(e, kCrackFallSpeed, 270);
}

}  // namespace cubi::board
