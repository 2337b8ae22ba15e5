// The obstacles: the end block lining the board, the dud that stops one block, the breakable
// block that takes three hits, the tutorial's flashing target (the tutorial adds its step and
// its flashing on top); and the inert game-over block.
#include "board/board.h"
#include "state/feedback.h"

namespace cubi::board {

namespace {

void end_touch(World& w, Entity&, Entity& block) {
  obstacle_stop(w, block);
}

void dud_touch(World& w, Entity& dud, Entity& block) {
  obstacle_stop(w, block);
  w.destroy(dud);
}

void breakable_create(World&, Entity& e) {
  e.set(F_hitsprchange, 0);
  e.set(F_braekblockbeenhit, 0);
  e.image_index = 0;
  e.image_speed = 0;
}

void breakable_touch(World& w, Entity& brk, Entity&) {
  breakable_hit(w, brk);
}

void breakable_alarm0(World& w, Entity& e) {
  e.image_index = 4;  // broken
  w.set_alarm(e, 1, 5);
}
void breakable_alarm1(World& w, Entity& e) {
  w.destroy(e);
}
void breakable_alarm2(World&, Entity& e) {
  e.set(F_braekblockbeenhit, 0);
}

// Whichever of the two is visited first, the block stops and the target goes.
void tut_dud_touch(World& w, Entity& dud, Entity& block) {
  stop_at_obstacle(w, block, dud);
}
void tut_dud_middle(World& w, Entity& e) {
  if (w.st.drawinfoonexit == 1) return;  // paused
  w.destroy(e);
}

// An obstacle on the board: a solid cell with its picture, which answers a block of either
// family running into it.
KindDef& define_obstacle(Registry& reg, const char* name, int code, const char* sprite, int frames,
                         CollideHandler touch) {
  const Kinds& K = reg.ids<Ids>().K;
  return reg.define(name, code)
      .drawn_on(Layer::Board)
      .with_sprite(reg.define_sprite(sprite, 32, 32, frames))
      .with_solid()
      .on_collide(K.block, touch)
      .on_collide(K.any, touch);
}

}  // namespace

void breakable_hit(World& w, Entity& b) {
  const Sounds& S = sounds(w);
  // One hit per 6-frame window, however long a block keeps touching.
  if (b.get(F_braekblockbeenhit) != 0) return;
  sfx(w, S.crack);
  w.set_alarm(b, 2, 6);
  double hits = b.get(F_hitsprchange);
  double points;
  if (hits == 0) {
    points = 10;
  } else if (hits == 1) {
    points = 15;
  } else if (hits == 2) {
    points = 20;
    w.set_alarm(b, 0, 8);
  } else {
    return;
  }
  b.image_index = hits + 1;
  w.st.score += points;
  b.set(F_hitsprchange, hits + 1);
  b.set(F_braekblockbeenhit, 1);
}

void register_obstacles(Registry& reg) {
  reg.define("obj_gameoverblock", 130).with_solid().drawn_on(Layer::Board);
  define_obstacle(reg, "objDud_block", 138, "spr_dud_block", 1, dud_touch);
  define_obstacle(reg, "objbreakable_block", 139, "sprbreakable_block", 5, breakable_touch)
      .on(Ev::Create, breakable_create)
      .on_alarm(0, breakable_alarm0)
      .on_alarm(1, breakable_alarm1)
      .on_alarm(2, breakable_alarm2);
  define_obstacle(reg, "obj_endblock", 140, "spr_endblock", 1, end_touch);
  define_obstacle(reg, "objTut_dud_block", 156, "spr_tut_dud_block", 2, tut_dud_touch)
      .on(Ev::MiddleOver, tut_dud_middle);
}

}  // namespace cubi::board
