// Nonsense in a frame's drawing list, for the tests that every way of drawing a frame draws
// none of it: positions and scales that are not numbers or are far off, a frame a sprite does
// not have, broken UTF-8. Where they would land, a red block is drawn around (216, 306).
#pragma once

#include <limits>

#include "runtime/world.h"

namespace cubi {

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
