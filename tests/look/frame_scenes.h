// Scenes for the tests that every way of drawing a frame (the compositor's raster, the SDL
// renderer) draws them alike: one block on an empty board, and nonsense in a drawing list.
#pragma once

#include <cstdint>
#include <limits>

#include "runtime/world.h"

namespace cubi {

// A board with nothing but its edges and one green block at (160, 320), its face around
// (176, 342); (150, 336) is just outside it.
inline void lone_green_block(World& w) {
  w.enter_screen_now(w.reg().find_screen("main_menu"));
  w.enter_screen_now(w.reg().find_screen("room1Maingame"));
  for (const auto& up : w.entities())
    if (up->alive && w.reg().def(up->kind).name != "obj_endblock") w.remove_silently(*up);
  w.create(w.reg().find_kind("obj_greenblock"), 160, 320);
}

// Green by far (0xRRGGBB): its green 40 above both its red and its blue.
inline bool clearly_green(uint32_t c) {
  int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
  return g > r + 40 && g > b + 40;
}

// Positions and scales that are not numbers or are far off, a frame a sprite does not have,
// broken UTF-8. Where they would land, a red block is drawn around (216, 306).
inline void draw_nonsense(World& w) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  SpriteId block = w.reg().find_sprite("spr_redblock");
  struct Bad {
    double x, y, sx;
  } bad[] = {{nan, 290, 1}, {0, inf, 1}, {0, 290, nan}, {1e300, 290, 1}, {0, 290, -inf}};
  for (const Bad& b : bad) {
    w.draw_sprite(block, 0, b.x, b.y, b.sx, 1);
    w.draw_rect(b.x, b.y, b.x + 30 * b.sx, b.y + 30, 0xFF0000);
    w.draw_text(b.x, b.y, "nonsense", 0xFF0000, HAlign::Left, VAlign::Top, Font::Normal, b.sx);
  }
  w.draw_sprite(block, 99, 200, 290);  // a frame it does not have: the last one, drawn
  w.draw_text(0, 0, "\xff\xfe broken UTF-8 \xc3", 0xFFFFFF);
}

}  // namespace cubi
