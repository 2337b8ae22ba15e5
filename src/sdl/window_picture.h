// The logical screen shown in the window's own surface without a renderer's help: only the
// boxes that changed are scaled into it, with the same nearest-pixel stretch SDL's blitter
// uses, so the window shows exactly what a whole-window copy would.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "look/damage.h"
#include "look/viewport.h"

namespace cubi {

class WindowPicture {
 public:
  // True when `out` takes our pixels as they are (32 bits, red-green-blue in the low three
  // bytes); any other surface goes through SDL's own blit.
  static bool takes(const SDL_Surface* out);
  // Copies the boxes (logical pixels) of `screen` into `out`, the logical screen filling the
  // viewport `v`; `written` gets the rectangles of `out` that changed. With `whole`, the
  // bars around the viewport are painted black and the whole picture is copied.
  void copy(SDL_Surface* screen, SDL_Surface* out, const Viewport& v, const std::vector<Box>& boxes,
            bool whole, std::vector<SDL_Rect>& written);

 private:
  void tables(int sw, int sh, const Viewport& v);
  // Per window column (row) of the viewport, the screen column (row) it shows; and per screen
  // column (row), the first window column (row) that shows it or any after it.
  std::vector<int> col_, row_, first_col_, first_row_;
  // Per screen column, how many window columns show it; and the most of them when every
  // row can be spread whole (0 when not: a window narrower than the screen, say).
  std::vector<uint8_t> reps_;
  int spread_ = 0;
  int sw_ = 0, sh_ = 0;
  Viewport v_{-1, -1, 0, 0, 0};
};

}  // namespace cubi
