// One frame's drawing, recorded as a list the front end renders (and the runner prints).
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

// What a drawn item is, said by the code that draws it (an entity kind's default, or the
// draw call itself). Front ends group and order by it; none guesses it from a size, a name
// or a place.
enum class Layer : uint8_t {
  Screen,   // a screen's own pictures and words: menus, option and achievement pages
  Board,    // the play field: blocks, its edges, what moves on it
  Hud,      // the bar along the bottom of a play screen and what it shows
  Panel,    // a panel put up over the play (the level summary, the in-game menu, a loss
            // notice): effects in front of the play go under the first one of a frame
  Overlay,  // what lies on such a panel: its words, buttons and pictures
};

struct DrawItem {
  enum Type : uint8_t { Sprite, Text, Rect } type = Sprite;
  Layer layer = Layer::Screen;
  // A picture the game writes on itself: drawn without its own label or letter.
  bool plain = false;
  SpriteId sprite = kNoSprite;
  int frame = 0;
  double x = 0, y = 0, x2 = 0, y2 = 0;  // x2, y2: rectangle corner
  double xscale = 1, yscale = 1, alpha = 1;
  Color color = kWhite;
  bool outline = false;
  Font font = Font::Normal;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  std::string text;
};

// A full-screen backdrop layer of a play screen: a picture or a drifting overlay.
struct Backdrop {
  bool visible = false;
  double hspeed = 0, vspeed = 0;
};

constexpr int kBackdropLayers = 8;

}  // namespace cubi
