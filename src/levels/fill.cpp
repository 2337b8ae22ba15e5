// Filling the board: the fill placeholder, the colour top-up and the any-block placer.
#include <cmath>

#include "game/fields.h"
#include "levels/levels.h"

namespace cubi::levels {

namespace {

constexpr FieldId F_xtomove = fid("xtomove");
constexpr FieldId F_ytomove = fid("ytomove");
constexpr FieldId F_storedx = fid("storedx");
constexpr FieldId F_storedy = fid("storedy");

// ---------------------------------------------------------------- fill placeholder

// 1-in-N odds of each colour, tried in colour order; 0 ends the list.
const int kFillOdds[9][6] = {
    {0},                 // no such difficulty
    {11, 11, 11, 0},     // 1
    {9, 9, 9, 0},        // 2
    {9, 9, 9, 8, 0},     // 3
    {9, 9, 9, 8, 0},     // 4
    {9, 9, 9, 8, 7, 0},  // 5
    {9, 9, 9, 8, 7, 0},  // 6
    {9, 9, 9, 8, 7, 6},  // 7
    {9, 9, 9, 8, 7, 6},  // 8
};

void make_color_create(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Colour(&kColours)[6] = colours(w);
  if (!w.exists(K.setep)) {
    // Screen start: drop stale textures before the first board draws.
    w.pf.flush_textures();
    w.create(K.setep, 0, 640);
  }
  if (!w.exists(K.main_lvl_count)) w.create(K.main_lvl_count, 0, 640);
  if (!e.alive) return;
  if (w.outside_screen(e)) {
    w.destroy(e);
    return;
  }
  const double d = w.st.diffsetting;
  const int row = (d >= 1 && d <= 8 && d == std::floor(d)) ? int(d) : 0;
  for (int i = 0; i < 6 && kFillOdds[row][i] != 0; ++i) {
    if (w.chance(kFillOdds[row][i])) {
      // The block looks and stacks as its own kind, not as the unseen placeholder.
      const KindDef& d = w.reg().def(kColours[i].kind);
      e.visible = d.visible;
      e.depth = d.depth;
      w.change_kind(e, kColours[i].kind);
      return;
    }
  }
  if (row != 8) {
    w.destroy(e);
    return;
  }
  // The hardest difficulty fills every free cell: try again with a fresh placeholder.
  if (w.place_empty(e, e.x(), e.y())) {
    const double x = e.x(), y = e.y();
    w.destroy(e);
    w.create(K.make_color, x, y);
  }
}

// A placeholder that waited because its cell was taken gives the cell up.
void make_color_step(World& w, Entity& e) {
  if (!w.place_empty(e, e.x(), e.y())) w.destroy(e);
}

// ---------------------------------------------------------------- the shared cell scan

// One cell a frame, row by row; each row change spends a frame just right of the board.
void scan(World& w, Entity& e, double Record::*may_add) {
  double x = e.get(F_xtomove), y = e.get(F_ytomove);
  x = x > 384 ? 0 : x + 32;
  if (y > 576)
    y = 0;
  else if (x > 384)
    y += 32;
  e.set(F_xtomove, x);
  e.set(F_ytomove, y);
  if (cell_free(w, x, y)) {
    w.st.*may_add = 1;
    e.set(F_storedx, x);
    e.set(F_storedy, y);
    w.set_pos(e, x, y);
  } else {
    w.st.*may_add = 0;
  }
}

void scanner_fields(Entity& e) {
  for (FieldId f : {F_xtomove, F_ytomove, F_storedx, F_storedy}) e.set(f, 0);
}

// ---------------------------------------------------------------- colour top-up

void adder_create(World& w, Entity& e) {
  scanner_fields(e);
  w.st.cancreateblock = 0;
}

void adder_destroy(World& w, Entity&) {
  w.st.cancreateblock = 0;
}

void adder_step(World& w, Entity& e) {
  scan(w, e, &Record::cancreateblock);
}

void adder_end_step(World& w, Entity& e) {
  const Colour(&kColours)[6] = colours(w);
  if (w.st.cancreateblock != 1) return;
  const double x = e.get(F_storedx), y = e.get(F_storedy);
  for (const Colour& c : kColours) {
    const double n = w.st.*c.count;
    if ((n == 1 || n == 2) && cell_free(w, x, y)) {
      w.create(c.kind, x, y);
      w.set_alarm(e, 0, 25);
    }
  }
}

// ---------------------------------------------------------------- any-block placer

void maker_create(World& w, Entity& e) {
  scanner_fields(e);
  w.st.cancreateanyblock = 0;
  w.st.anyblockcounter = 0;
  w.st.anyblockcountertotal = 0;
}

void maker_destroy(World& w, Entity&) {
  w.st.anyblockcounter = 0;
  w.st.anyblockcountertotal = 0;
  w.st.cancreateanyblock = 0;
}

void maker_begin_step(World& w, Entity&) {
  const Kinds& K = kinds(w);
  w.st.anyblockcountertotal += 1;
  if (w.st.anyblockcountertotal >= 21) {
    w.st.anyblockcounter += 1;
    w.st.anyblockcountertotal = 0;
  }
  if (w.st.anyblockcounter > 175) w.destroy_all(K.anyblockmaker);
}

void maker_step(World& w, Entity& e) {
  scan(w, e, &Record::cancreateanyblock);
}

double anyblock_cost(double d) {
  if (d == 1 || d == 2 || d == 3 || d == 4) return 25;
  if (d == 5 || d == 6) return 40;
  if (d == 7) return 50;
  if (d == 8) return 76;
  return 0;
}

void maker_end_step(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const double x = e.get(F_storedx), y = e.get(F_storedy);
  if (w.st.cancreateanyblock == 1 && cell_free(w, x, y) && w.chance(400)) {
    w.create(K.anyblock, x, y);
    w.st.anyblockcounter += anyblock_cost(w.st.diffsetting);
  }
  if (e.alive && all_counts_zero(w.st)) w.destroy(e);
}

}  // namespace

void register_fill(Registry& reg) {
  const Sprites& SP = reg.ids<Ids>().SP;
  reg.define("objmake_color")
      .drawn_on(Layer::Board)
      .with_sprite(SP.make_color)
      .with_visible(false)
      .on(Ev::Create, make_color_create)
      .on(Ev::Step, make_color_step);
  reg.define("obj_block_adder")
      .on(Ev::Create, adder_create)
      .on(Ev::Destroy, adder_destroy)
      .on(Ev::Step, adder_step)
      .on(Ev::EndStep, adder_end_step)
      .on_alarm(0, [](World& w, Entity& e) { w.destroy(e); });
  reg.define("obj_anyblockmaker")
      .on(Ev::Create, maker_create)
      .on(Ev::Destroy, maker_destroy)
      .on(Ev::BeginStep, maker_begin_step)
      .on(Ev::Step, maker_step)
      .on(Ev::EndStep, maker_end_step);
}

}  // namespace cubi::levels
