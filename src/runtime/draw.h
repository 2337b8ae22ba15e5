// One frame's drawing, recorded as a list the front end renders (and the runner prints).
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

struct DrawItem {
  enum Type : uint8_t { Sprite, Text, Rect } type = Sprite;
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
