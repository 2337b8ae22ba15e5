// The play screens of the normal game (and sandbox, beat the clock, beat the score) and of
// block drop: end blocks all round the board, a fill placeholder on every cell.
#include "levels/levels.h"

namespace cubi::levels {

namespace {

// End blocks just outside the cells from `top` to y = 576, and the in-game menu controller.
void edges(World& w, double top) {
  const Kinds& K = kinds(w);
  for (double y = top; y <= 608; y += kCell) {
    w.create(K.endblock, -32, y);
    w.create(K.endblock, 416, y);
  }
  for (double x = 0; x <= 384; x += kCell) {
    w.create(K.endblock, x, top);
    w.create(K.endblock, x, 608);
  }
  w.create(K.menu, 0, 640);
}

void fill(World& w, double first_row) {
  const Colour(&kColours)[6] = colours(w);
  const Kinds& K = kinds(w);
  for (double y = first_row; y <= 576; y += kCell)
    for (double x = 0; x <= 384; x += kCell) w.create(K.make_color, x, y);
  // The counts match the new board from the start, not only from the counter's first count.
  for (const Colour& c : kColours) w.st.*c.count = w.count(c.kind);
}

void main_game_layout(World& w) {
  edges(w, -32);
  fill(w, 0);
}

// The edge stands on the top row of cells, so drops come in on the row below it. That drop
// row and the one under it start empty: a full drop row would lose the level before the
// player could move (at difficulty 8 every placeholder cell ends with a block), and the
// first drops need somewhere to land below the watched row.
void dumper_layout(World& w) {
  const Kinds& K = kinds(w);
  edges(w, 0);
  fill(w, 96);
  w.create(K.dumper, 0, 640);
}

}  // namespace

void register_play_screens(Registry& reg) {
  reg.define_screen("room1Maingame", main_game_layout, 0x000000).play = true;
  reg.define_screen("dumperlevel", dumper_layout, 0x000000).play = true;
}

}  // namespace cubi::levels
