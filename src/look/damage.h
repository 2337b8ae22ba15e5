// Which parts of the logical screen a composed frame changes against the frame shown before
// it, so a front end draws again only those: a falling block or a spark costs its own few
// pixels, not the whole screen (the desktop's software renderer, the page's software WebGL).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "look/frame.h"

namespace cubi {

// A box of logical pixels, x0 <= x < x1, y0 <= y < y1.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool holds(const Box& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
  bool operator==(const Box& o) const = default;
};

// Every pixel an operation may touch (a pixel more on each side than its rectangle, for the
// renderer's rounding of fractional places).
Box op_box(const DrawOp& op);

class FrameDamage {
 public:
  // Tells which ops a box edge must never cut: a stretched picture drawn clipped samples its
  // source a little differently than drawn whole, so each box grows to hold it whole.
  using Uncut = std::function<bool(const DrawOp&)>;
  FrameDamage(int w, int h, Uncut uncut) : w_(w), h_(h), uncut_(std::move(uncut)) {}

  // The boxes where `f` differs from the frame given last, each to be drawn again from the
  // backdrop up with every op that meets it. One box of the whole screen when the backdrop
  // changed, when `whole`, after forget(), or when most of the screen changed anyway; none
  // when the frames are the same.
  std::vector<Box> update(const Frame& f, bool whole);
  // The next update is the whole screen (the pictures were made again).
  void forget() { known_ = false; }

 private:
  // What decides an op's pixels, its picture by id (pictures never change once made).
  struct Key {
    uint64_t image;
    uint32_t rgb;
    float x, y, w, h;
    uint8_t type, blend, alpha, flip;
    bool operator==(const Key& o) const = default;
  };
  static Key key_of(const DrawOp& op);
  void mark(const Box& b);

  int w_, h_;
  Uncut uncut_;
  bool known_ = false;
  uint64_t backdrop_key_ = 0, overlay_key_ = 0;
  uint32_t background_ = 0;
  int detail_ = 0;
  std::vector<Key> last_;
  std::vector<Box> last_boxes_;
  std::vector<uint8_t> tiles_;  // changed tiles of the screen, row by row
};

}  // namespace cubi
