// The six colour kinds and their cracked kinds: looks, creation, removal with star bursts.
#include "board/board.h"

namespace cubi::board {

namespace {

// Gives each colour a normal and a cracked kind, with the handlers that dress a new block and
// account for a destroyed one. register_colours must run before blocks are created, because
// colour_create takes its sprite from the table filled there. A normal block whose crack has begun
// is not counted when destroyed, while a cracked one adds to blocksdestroyed whatever its flags.
void colour_create(World& w, Entity& e) {
  int c = colour_index(w, e.kind);
  w.snap(e);
  e.xstart = e.x();
  e.ystart = e.y();
  e.set(F_droperblocker, 0);
  w.set_sprite(e, ids(w).look[c][look_of(w, c)]);
  e.image_index = 0;
  e.image_speed = 0;
  reset_block_fields(w, e, true, false);
}

void colour_destroy(World& w, Entity& e) {
  // A block whose crack has begun leaves quietly and is not counted.
  if (e.get(F_blockbeencracked) != 0 || e.get(F_BlockTimeout) != 0) return;
  colour_stars(w, e, colour_index(w, e.kind));
  w.st.blocksdestroyed += 1;
}

// Clearing F_BlockTimeout here means cracked_destroy shows its stars unless the field is set again
// later. The end point is taken after the snap, so it matches the aligned position.
void cracked_create(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  w.snap(e);
  // A pending swipe of the block is dropped; speed and direction stay, so it falls on.
  for (FieldId f : {F_drag_start_x, F_drag_start_y, F_dragging, F_x_right, F_x_left, F_y_up,
                    F_y_down, F_pressed, F_touched, F_obj_istouched, F_directionmoving,
                    F_playermovedbloc, F_BlockEffect, F_BlockTimeout})
    e.set(f, 0);
  e.set(F_endx, e.x());
  e.set(F_endy, e.y());
  e.set(F_blockautomove, 1);
  e.set(F_movecracked, 1);
  e.set(F_blockbeencracked, 1);
  e.image_speed = 0;
  // Only colour 0 starts this alarm; register_colours gives only that cracked kind a handler for
  // it.
  if (e.kind == K.cracked[0]) w.set_alarm(e, 1, 3);
}

void cracked_destroy(World& w, Entity& e) {
  w.st.blocksdestroyed += 1;
  // A timeout suppresses the stars but not the count above.
  if (e.get(F_BlockTimeout) == 0) colour_stars(w, e, colour_index(w, e.kind));
}

}  // namespace

// Both kinds of a colour share one index, so they share looks and stars. Other kinds give -1,
// which colour_stars ignores but which must not be used to index the tables.
int colour_index(const World& w, KindId k) {
  const Kinds& K = kinds(w);
  for (int c = 0; c < kColours; ++c)
    if (K.colour[c] == k || K.cracked[c] == k) return c;
  return -1;
}

int look_of(const World& w, int c) {
  // The look setting is reached through a member pointer held for each colour. Anything but
  // exactly 1 or 2 falls back to look 0.
  double p = w.st.*kColour[c].look;
  return p == 1 ? 1 : p == 2 ? 2 : 0;
}

void star_bursts(World& w, const Entity& e, Color first, Color second) {
  w.pf.effect(Fx::Star, FxSize::Medium, e.x() + 12, e.y() + 12, first, false);
  w.pf.effect(Fx::Star, FxSize::Large, e.x() + 12, e.y() + 12, second, true);
}

void colour_stars(World& w, const Entity& e, int c) {
  if (c < 0) return;
  const BlockColour& ci = kColour[c];
  // Looks 0 and 1 share one pair of star colours; only look 2 has its own.
  if (look_of(w, c) == 2)
    star_bursts(w, e, ci.stars_look2[0], ci.stars_look2[1]);
  else
    star_bursts(w, e, ci.stars[0], ci.stars[1]);
}

void register_colours(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  const Kinds& K = I.K;
  // Sprites come first because the kinds below start with look 0 of each; colour_create then
  // switches to the chosen look.
  for (int c = 0; c < kColours; ++c)
    for (int l = 0; l < 3; ++l) {
      I.look[c][l] = reg.define_sprite(kColour[c].looks[l], 32, 32, 2);
      I.cracked_look[c][l] = reg.define_sprite(kColour[c].cracked_looks[l], 32, 32, 2);
    }
  for (int c = 0; c < kColours; ++c) {
    // K must already hold these kinds, as their names are read back from the registry. With six
    // colours the numbers run 117 to 122 here and 123 to 128 for the cracked kinds, so they do not
    // overlap.
    KindDef& d = reg.define(reg.def(K.colour[c]).name, 117 + c, K.block)
                     .with_sprite(I.look[c][0])
                     .with_solid()
                     .on(Ev::Create, colour_create)
                     .on(Ev::Destroy, colour_destroy)
                     .on(Ev::SecondaryOver, colour_double_tap)
                     .on_alarm(1, colour_shake)
                     .on_alarm(3, colour_crack);
    if (c == 0) d.on(Ev::MiddleOver, red_middle);
    KindDef& k = reg.define(reg.def(K.cracked[c]).name, 123 + c, K.block)
                     .with_sprite(I.cracked_look[c][0])
                     .with_solid()
                     .on(Ev::Create, cracked_create)
                     .on(Ev::Destroy, cracked_destroy)
                     .on(Ev::BeginStep, cracked_begin);
    if (c == 0) k.on_alarm(1, cracked_red_alarm1);
  }
}

}  // namespace cubi::board
