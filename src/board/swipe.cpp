// The base kind of every coloured block: swiping, sliding, stopping, the crack roll, the
// block-drop fall, and the parked plain entity that brings the in-game menu along.
#include <cmath>

#include "board/board.h"
#include "game/slots.h"
#include "state/feedback.h"

namespace cubi::board {

namespace {

constexpr FieldId kDirs[4] = {F_x_right, F_x_left, F_y_up, F_y_down};  // the stop order
bool horizontal(FieldId f) {
  return f == F_x_right || f == F_x_left;
}

// Crack odds by difficulty: two draws of 1 in `first` and 1 in `second`, both must succeed.
struct Odds {
  int first, second;
};
constexpr Odds kCrackOdds[9] = {{0, 0},   {1500, 5}, {1200, 4}, {975, 4}, {875, 4},
                                {785, 3}, {625, 3},  {550, 2},  {335, 2}};

// Where the one entity of a kind was last found in the entity list. Every resting block on a
// phone sets the level controller's alarm each frame; a scan of the board each time would
// cost more than all the rest of the frame. The hint is only trusted when the list still
// holds that very entity at that place, so a stale hint costs one scan, never a wrong answer.
struct Hint {
  const World* w = nullptr;
  size_t slot = 0;
  const Entity* e = nullptr;
};

Entity* only_entity(World& w, KindId k, Hint& h) {
  const auto& list = w.entities();
  if (h.w == &w && h.slot < list.size() && list[h.slot].get() == h.e && h.e->alive &&
      w.is_a(*h.e, k))
    return list[h.slot].get();
  for (size_t i = 0; i < list.size(); ++i) {
    Entity* e = list[i].get();
    if (e->alive && w.is_a(*e, k)) {
      h = {&w, i, e};
      return e;
    }
  }
  return nullptr;
}

void set_alarm_of(World& w, KindId k, Hint& h, int n, int frames) {
  int c = w.count(k);
  if (c == 0) return;
  if (c == 1) {
    if (Entity* e = only_entity(w, k, h)) w.set_alarm(*e, n, frames);
    return;
  }
  w.set_alarm_all(k, n, frames);
}

// Each world keeps its own hints.
struct Hints {
  static constexpr int kSlot = kSlotBoardHints;
  Hint level_ctrl, tut_ctrl;
};

void stop_here(Entity& e) {
  e.set(F_endx, e.x());
  e.set(F_endy, e.y());
  e.speed = 0;
}

// ---- events of the base kind

void base_create(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  // The plain base entity: it takes no part in play and parks below the board.
  if (!w.pf.network_connected() && !w.exists(K.credits)) w.create(K.credits, 158, 32);
  e.set(F_droperblocker, 0);
  park_plain_block(w, e, true);
}

void base_press(World& w, Entity& e) {
  const Record& st = w.st;
  // Stop-Mora: a tap stops a moving block where it is; a falling cracked block cannot be.
  // Not while the menu is open: a tap on one of its buttons must not reach the board below.
  if (st.levellost == 0 && st.drawinfoonexit == 0 && st.StopMora == 1 && e.speed > 0 &&
      e.get(F_movecracked) == 0) {
    for (FieldId f : kDirs) e.set(f, 0);
    e.set(F_directionmoving, 0);
    e.set(F_touched, 0);
    e.set(F_pressed, 0);
    e.set(F_blockautomove, 0);
    e.set(F_BlockEffect, 0);
    e.set(F_playermovedbloc, 0);
    // A block stopped while it drops by itself would otherwise hang in the air for good:
    // it counts as resting again, so it may drop anew like any resting block.
    e.set(F_droperblocker, 0);
    e.xstart = e.x();
    e.ystart = e.y();
    stop_here(e);
    w.snap(e);
  }
  if (st.drawinfoonexit != 0 || e.get(F_blockautomove) != 0 || e.get(F_directionmoving) != 0)
    return;
  const double s = st.swipesens;
  if (e.x() - s < w.mouse_x && w.mouse_x < e.x() + s && e.y() - s < w.mouse_y &&
      w.mouse_y < e.y() + s)
    begin_drag(w, e);
}

void base_release_any(World& w, Entity& e) {
  if (w.st.levellost == 0) decide_swipe(w, e);
}

void base_step(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  const Record& st = w.st;
  if (slide_step(w, e, true) && st.dumpermode != 1) sfx(w, S.move);
  w.st.overalscorebak = st.score;
  if (w.pf.is_phone() && e.get(F_droperblocker) != 1) {
    if (is1(e, F_playermovedbloc)) vibrate(w, 34);
    if (e.speed == 0 && e.get(F_playermovedbloc) == 0 && st.tutorial == 0) level_ctrl_alarm1(w, 2);
  }
  if (st.dumpermode == 1 && is1(e, F_playermovedbloc)) sfx(w, S.move);
}

// Block drop mode: an intact block over a free place drops now and then on its own.
void drop_fall(World& w, Entity& e) {
  if (e.get(F_droperblocker) == 0 && e.speed == 0 && w.place_free(e, e.x(), e.y() + 4) &&
      w.chance(500)) {
    w.set_motion(e, kDropSpeed, 270);
    e.set(F_playermovedbloc, 1);
    e.set(F_droperblocker, 1);
  }
  if (is1(e, F_droperblocker) && !w.place_free(e, e.x(), e.y() + 1)) {
    e.speed = 0;
    w.snap(e);
    e.set(F_playermovedbloc, 0);
    e.set(F_droperblocker, 0);
  }
}

void base_begin(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  if (e.get(F_blockbeencracked) == 0 && e.speed > 0) register_slide(e);
  if (w.st.tutorial == 0 && w.count(K.block) < 10 && !w.exists(K.end_check))
    w.create(K.end_check, 0, 640);
  // The parked plain entity has nothing under it and must not wander off.
  if (w.st.dumpermode == 1 && e.kind != K.block) drop_fall(w, e);
}

void base_end(World& w, Entity& e) {
  if (w.st.drawinfoonexit != 0) return;
  if (e.speed == 0) {
    e.set(F_blockautomove, 0);
    e.set(F_BlockEffect, 0);
  }
  if (crack_roll(w, e)) {
    e.set(F_blockbeencracked, 2);
    w.set_alarm(e, 1, 2);
  }
}

void base_middle(World& w, Entity& e) {
  if (ignores_player(w)) return;
  w.destroy(e);
}

// ---- stopping

// Snaps a stopped block and the entity it ran into. Two blocks meeting head-on overlap by up
// to twice the slide speed and could round into the same cell: the other one then goes back
// to the cell it came from, and stops there when it touches again.
void snap_pair(World& w, Entity& e, Entity& o) {
  w.snap(e);
  w.snap(o);
  if (o.speed <= 0 || o.x() != e.x() || o.y() != e.y()) return;
  double h = w.hspeed(o), v = w.vspeed(o);
  double bx = h > 0 ? -kCell : h < 0 ? kCell : 0;
  double by = v > 0 ? -kCell : v < 0 ? kCell : 0;
  w.set_pos(o, o.x() + bx, o.y() + by);
}

// Ends a touched block's swipe: each direction it was sent in is cleared with its touch,
// press and slide, and its start point on that axis moves to where it stopped. Returns how
// many directions it had.
int end_swipe(Entity& e) {
  if (!is1(e, F_touched)) return 0;
  int n = 0;
  for (FieldId f : kDirs) {
    if (!is1(e, f)) continue;
    ++n;
    e.speed = 0;
    e.set(f, 0);
    e.set(F_touched, 0);
    e.set(F_pressed, 0);
    e.set(F_directionmoving, 0);
    e.set(F_blockautomove, 0);
    if (horizontal(f))
      e.xstart = e.x();
    else
      e.ystart = e.y();
  }
  return n;
}

enum class Against { Block, Any, Obstacle };

// A moving block stopping against another block, an any-block, a breakable block or a
// tutorial dud: both snapped, a stop sound for each direction it had. An any-block makes the
// stop sound again in every mode; a colour block not in block drop, where blocks fall by
// themselves.
void block_stop(World& w, Entity& e, Entity& o, Against a) {
  const Sounds& S = sounds(w);
  const Record& st = w.st;
  const bool any = w.is_a(e, kinds(w).any_parent);
  if (a != Against::Obstacle || st.dumpermode != 1) vibrate(w, 97);
  stop_move_sound(w);
  for (int n = end_swipe(e); n > 0; --n) sfx(w, S.collide);
  e.set(F_BlockEffect, 0);
  e.set(F_playermovedbloc, 0);
  if (!any) e.set(F_movecracked, 0);
  stop_here(e);
  snap_pair(w, e, o);
  if (any || a == Against::Any) e.set(F_blockautomove, 0);
  if (any || st.dumpermode != 1) sfx(w, S.collide);
}

void resolve(World& w, Entity& a, Entity& b) {
  block_stop(w, a, b, w.is_a(b, kinds(w).any_parent) ? Against::Any : Against::Block);
}

}  // namespace

// ---- shared helpers

void park_plain_block(World& w, Entity& e, bool colour) {
  w.set_pos(e, 0, 640);
  reset_block_fields(w, e, colour, colour);
  w.set_alarm(e, 0, 5);
  w.snap(e);
  e.set(F_BlockTimeout, 1);
  w.create(kinds(w).menu, e.x(), e.y());
}

void reset_block_fields(World&, Entity& e, bool with_movecracked, bool with_droperblocker) {
  for (FieldId f :
       {F_drag_start_x, F_drag_start_y, F_dragging, F_obj_istouched, F_touched, F_pressed,
        F_x_right, F_x_left, F_y_up, F_y_down, F_directionmoving, F_blockautomove, F_BlockEffect,
        F_playermovedbloc, F_blockbeencracked, F_BlockTimeout})
    e.set(f, 0);
  if (with_movecracked) e.set(F_movecracked, 0);
  if (with_droperblocker) e.set(F_droperblocker, 0);
  e.set(F_endx, e.x());
  e.set(F_endy, e.y());
}

void level_ctrl_alarm1(World& w, int frames) {
  const Kinds& K = kinds(w);
  set_alarm_of(w, K.level_ctrl, w.module_state<Hints>().level_ctrl, 1, frames);
}
void tut_ctrl_alarm1(World& w, int frames) {
  const Kinds& K = kinds(w);
  set_alarm_of(w, K.tut_ctrl, w.module_state<Hints>().tut_ctrl, 1, frames);
}

void stop_move_sound(World& w) {
  const Sounds& S = sounds(w);
  if (w.pf.sound_playing(S.move)) w.pf.sound_stop(S.move);
}

void register_slide(Entity& e) {
  if (std::fabs(e.x() - e.xstart) > 4) {
    e.set(F_blockautomove, 2);
    e.set(F_BlockEffect, 1);
  }
  if (std::fabs(e.y() - e.ystart) > 4) {
    e.set(F_blockautomove, 1);
    e.set(F_BlockEffect, 1);
  }
}

void begin_drag(World& w, Entity& e) {
  e.set(F_obj_istouched, 1);
  if (e.get(F_dragging) == 0) {
    e.set(F_drag_start_x, w.mouse_x);
    e.set(F_drag_start_y, w.mouse_y);
    e.set(F_dragging, 1);
    e.set(F_touched, 1);
    e.set(F_pressed, 1);
  }
}

void decide_swipe(World& w, Entity& e) {
  const Record& st = w.st;
  if (st.drawinfoonexit != 0 || e.get(F_directionmoving) != 0 || !is1(e, F_obj_istouched)) return;
  e.set(F_dragging, 0);
  double dx = w.mouse_x - e.get(F_drag_start_x);
  double dy = w.mouse_y - e.get(F_drag_start_y);
  FieldId chosen = -1;
  if (std::fabs(dx) > std::fabs(dy)) {
    if (dx > 0)
      chosen = F_x_right;
    else if (st.controlstyle == 0)
      chosen = F_x_left;
  } else {
    // A tie goes to the vertical axis.
    if (dy > 0)
      chosen = F_y_down;
    else if (st.controlstyle == 0)
      chosen = F_y_up;
  }
  if (chosen < 0) return;  // control style 1: the press point stays for the next release
  e.set(chosen, 1);
  e.set(F_obj_istouched, 0);
  e.set(F_directionmoving, 1);
}

void slide_start(World& w, Entity& e) {
  if (!is1(e, F_pressed)) return;
  // A swipe toward an occupied cell waits: it starts as soon as the cell frees.
  if (is1(e, F_x_right) && w.place_free(e, e.x() + kProbe, e.y())) w.set_motion(e, kSlideSpeed, 0);
  if (is1(e, F_x_left) && w.place_free(e, e.x() - kProbe, e.y())) w.set_motion(e, kSlideSpeed, 180);
  if (is1(e, F_y_down) && w.place_free(e, e.x(), e.y() + kProbe)) w.set_motion(e, kSlideSpeed, 270);
  if (is1(e, F_y_up) && w.place_free(e, e.x(), e.y() - kProbe)) w.set_motion(e, kSlideSpeed, 90);
}

bool slide_step(World& w, Entity& e, bool vertical_trail_above) {
  if (w.st.drawinfoonexit != 0) return false;
  e.image_index = w.pointer_over(e) ? 1 : 0;
  slide_start(w, e);
  slide_registration(w, e);
  const double bam = e.get(F_blockautomove);
  if (!((bam == 1 || bam == 2) && e.speed > 0)) return false;
  if (bam == 1)
    w.pf.effect(Fx::Spark, FxSize::Small, e.x() + 16, e.y() + 15, 0xFFFF00, vertical_trail_above);
  else
    w.pf.effect(Fx::Spark, FxSize::Small, e.x() + 15, e.y() + 16, 0xFFFF00, true);
  return true;
}

void slide_registration(World& w, Entity& e) {
  if (e.get(F_BlockEffect) != 0) return;
  static const struct {
    FieldId f;
    double dx, dy;
  } probes[4] = {
      {F_x_right, kProbe, 0}, {F_x_left, -kProbe, 0}, {F_y_down, 0, kProbe}, {F_y_up, 0, -kProbe}};
  for (const auto& p : probes) {
    if (is1(e, p.f) && e.get(F_BlockEffect) == 0 && w.place_free(e, e.x() + p.dx, e.y() + p.dy)) {
      e.set(F_playermovedbloc, 1);
      e.set(F_BlockEffect, 1);
    }
  }
}

bool crack_roll(World& w, Entity& e) {
  double d = w.st.diffsetting;
  if (!(d >= 1 && d <= 8) || d != std::floor(d)) return false;
  const Odds& o = kCrackOdds[int(d)];
  bool first = w.chance(o.first);
  bool second = w.chance(o.second);
  return first && second && e.get(F_blockbeencracked) == 0 && e.speed == 0 &&
         w.place_free(e, e.x(), e.y() + 32) && w.place_free(e, e.x(), e.y() + 64);
}

void block_touch(World& w, Entity& self, Entity& other) {
  // When a block slides into one at rest, the moving block's own stop is the one that must
  // run: the resting block's would snap the mover back out of reach and leave it sliding.
  if (self.speed == 0 && other.speed > 0)
    resolve(w, other, self);
  else
    resolve(w, self, other);
}

void stop_at_obstacle(World& w, Entity& block, Entity& obstacle) {
  const Kinds& K = kinds(w);
  if (!obstacle.alive || !block.alive) return;
  if (w.is_a(obstacle, K.breakable)) breakable_hit(w, obstacle);
  block_stop(w, block, obstacle, Against::Obstacle);
  if (w.is_a(obstacle, K.tut_dud)) w.destroy(obstacle);
}

void obstacle_stop(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Sounds& S = sounds(w);
  vibrate(w, 97);
  e.set(F_blockautomove, 0);
  e.set(F_BlockEffect, 0);
  e.set(F_playermovedbloc, 0);
  if (w.is_a(e, K.block)) e.set(F_movecracked, 0);
  e.set(F_endx, e.x());
  e.set(F_endy, e.y());
  stop_move_sound(w);
  // Only a swiped block makes the stop sound; one only tapped before it fell does not.
  if (end_swipe(e) > 0) sfx(w, S.collide);
  w.snap(e);
  e.speed = 0;
}

KindDef& define_block_family(Registry& reg, const char* name, int code) {
  const Kinds& K = reg.ids<Ids>().K;
  return reg.define(name, code)
      .drawn_on(Layer::Board)
      .with_solid()
      .on(Ev::ReleaseOver, [](World&, Entity& e) { e.set(F_obj_istouched, 0); })
      .on_alarm(0, [](World&, Entity& e) { e.set(F_BlockTimeout, 0); })     // the start-up wait
      .on_alarm(2, [](World&, Entity& e) { e.set(F_directionmoving, 0); })  // the tap lock
      .on_collide(K.block, block_touch)
      .on_collide(K.any, block_touch)
      .on_collide(K.breakable, stop_at_obstacle)
      .on_collide(K.tut_dud, stop_at_obstacle);
}

void register_base(Registry& reg) {
  define_block_family(reg, "obj_block_controler", 116)
      .on(Ev::Create, base_create)
      .on(Ev::BeginStep, base_begin)
      .on(Ev::Step, base_step)
      .on(Ev::EndStep, base_end)
      .on(Ev::PressOver, base_press)
      .on(Ev::ReleaseAny, base_release_any)
      .on(Ev::MiddleOver, base_middle);
}

}  // namespace cubi::board
