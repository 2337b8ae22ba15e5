// The any-block bonus: a block of every colour. Its base kind moves it like a colour block,
// with a tighter press window, no Stop-Mora and a crack roll that only marks it.
#include "board/board.h"
#include "state/feedback.h"

namespace cubi::board {

namespace {

void parent_create(World& w, Entity& e) {
  park_plain_block(w, e, false);
}

void any_press(World& w, Entity& e) {
  if (w.st.drawinfoonexit != 0 || e.get(F_blockautomove) != 0 || e.get(F_directionmoving) != 0)
    return;
  // The first touch point must lie on the block itself, edges included.
  if (w.mouse_x >= e.x() && w.mouse_x <= e.x() + 32 && w.mouse_y >= e.y() &&
      w.mouse_y <= e.y() + 32)
    begin_drag(w, e);
}

void any_release_any(World& w, Entity& e) {
  decide_swipe(w, e);
}

void any_begin(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  if (e.get(F_blockbeencracked) == 0 && e.speed > 0) register_slide(e);
  if (w.count(K.block) < 6 && !w.exists(K.end_check)) w.create(K.end_check, 0, 640);
}

void any_step(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  if (slide_step(w, e, false)) sfx(w, S.move);
  if (is1(e, F_playermovedbloc)) vibrate(w, 34);
}

void any_end(World& w, Entity& e) {
  if (w.st.drawinfoonexit != 0) return;
  if (e.speed == 0) {
    e.set(F_blockautomove, 0);
    e.set(F_BlockEffect, 0);
  }
  // An any-block does not crack; a successful roll only stops its slides from registering.
  if (crack_roll(w, e)) e.set(F_blockbeencracked, 2);
}

void any_middle(World& w, Entity& e) {
  if (w.st.drawinfoonexit == 1) return;  // paused
  w.destroy(e);
}
// Leaving the screen happens once; it must take the block away even while paused, or a
// block sliding off the board then would stay out there for good.
void any_outside(World& w, Entity& e) {
  w.destroy(e);
}

void bonus_create(World& w, Entity& e) {
  w.set_sprite(e, ids(w).any_look);
  e.image_speed = 0.1;
  reset_block_fields(w, e, false, false);
  w.set_alarm(e, 0, 5);
}

void bonus_alarm0(World& w, Entity&) {
  w.st.anyblock += 1;
  w.st.anyblockbak += 1;
}

void bonus_destroy(World& w, Entity& e) {
  if (e.get(F_blockbeencracked) != 0 || e.get(F_BlockTimeout) != 0) return;
  w.st.anyblock -= 1;  // the level controller keeps it from going below 0
  star_bursts(w, e, 0xFF0000, 0x800000);
}

bool any_cell(World& w, const Entity& e, double x, double y) {
  const Kinds& K = kinds(w);
  return w.place_meeting(e, x, y, K.block) || w.place_meeting(e, x, y, K.any);
}

void bonus_double_tap(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  Record& st = w.st;
  vibrate(w, 31);
  if (vibrations_on(w)) level_ctrl_alarm1(w, 30);
  // Tested before this tap's own removal: a removal a moment ago sounds again.
  if (st.scoreflashdisplay > 0) sfx(w, S.take);
  if (st.drawinfoonexit != 0 || e.get(F_blockautomove) != 0) return;
  remove_lines(w, e, 5, [&](double x, double y) { return any_cell(w, e, x, y); });
  if (st.scoreflashdisplay > 0) {
    st.score += 75;
    st.scoreflashdisplay += 75;
    st.anyblocktotalscore += st.scoreflashdisplay;
  }
  if (is1(e, F_directionmoving)) {
    e.set(F_directionmoving, 0);
    return;
  }
  e.set(F_directionmoving, 1);
  w.set_alarm(e, 2, kTapLock);
}

}  // namespace

void register_anyblock(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  const Kinds& K = I.K;
  SpriteId spr = I.any_look = reg.define_sprite("spr_anyblock_bonus", 32, 32, 8);
  define_block_family(reg, "objanyblockparent", 142)
      .on(Ev::Create, parent_create)
      .on(Ev::BeginStep, any_begin)
      .on(Ev::Step, any_step)
      .on(Ev::EndStep, any_end)
      .on(Ev::PressOver, any_press)
      .on(Ev::ReleaseAny, any_release_any)
      .on(Ev::MiddleOver, any_middle)
      .on(Ev::OutsideRoom, any_outside);
  reg.define("obj_anyblock_bonus", 129, K.any_parent)
      .with_sprite(spr)
      .with_solid()
      .on(Ev::Create, bonus_create)
      .on(Ev::Destroy, bonus_destroy)
      .on(Ev::SecondaryOver, bonus_double_tap)
      .on_alarm(0, bonus_alarm0);
}

}  // namespace cubi::board
