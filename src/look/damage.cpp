// Finds the changed boxes of a frame: the ops of the two frames are lined up in order, and
// the ones without a partner (gone, new or changed) mark the tiles they cover.
#include "look/damage.h"

#include <algorithm>
#include <cmath>

namespace cubi {

namespace {

constexpr int kTile = 16;
// How far ahead the lining up looks for an op's partner before calling it changed.
constexpr size_t kLookAhead = 48;

int64_t area(const Box& b) {
  return b.empty() ? 0 : int64_t(b.x1 - b.x0) * (b.y1 - b.y0);
}

Box joined(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

Box op_box(const DrawOp& op) {
  auto lo = [](float v) { return int(std::max(-1e7f, std::floor(v))) - 1; };
  auto hi = [](float v) { return int(std::min(1e7f, std::ceil(v))) + 1; };
  return {lo(op.x), lo(op.y), hi(op.x + op.w), hi(op.y + op.h)};
}

FrameDamage::Key FrameDamage::key_of(const DrawOp& op) {
  return {op.image ? op.image->id : 0,
          op.rgb,
          op.x,
          op.y,
          op.w,
          op.h,
          uint8_t(op.type),
          uint8_t(op.blend),
          op.alpha,
          uint8_t(op.flip_x | op.flip_y << 1)};
}

void FrameDamage::mark(const Box& b) {
  const int tw = (w_ + kTile - 1) / kTile, th = (h_ + kTile - 1) / kTile;
  const int x0 = std::max(0, b.x0), y0 = std::max(0, b.y0);
  const int x1 = std::min(w_, b.x1), y1 = std::min(h_, b.y1);
  if (x1 <= x0 || y1 <= y0) return;
  for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile && ty < th; ++ty)
    for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile && tx < tw; ++tx)
      tiles_[size_t(ty) * size_t(tw) + size_t(tx)] = 1;
}

std::vector<Box> FrameDamage::update(const Frame& f, bool whole) {
  const std::vector<Key> before = std::move(last_);
  const std::vector<Box> before_boxes = std::move(last_boxes_);
  last_.clear();
  last_boxes_.clear();
  last_.reserve(f.items.size());
  last_boxes_.reserve(f.items.size());
  for (const DrawOp& op : f.items) {
    last_.push_back(key_of(op));
    last_boxes_.push_back(op_box(op));
  }
  whole = whole || !known_ || f.backdrop_key != backdrop_key_ || f.overlay_key != overlay_key_ ||
          f.background != background_ || f.detail != detail_;
  known_ = true;
  backdrop_key_ = f.backdrop_key;
  overlay_key_ = f.overlay_key;
  background_ = f.background;
  detail_ = f.detail;
  const Box screen{0, 0, w_, h_};
  if (whole) return {screen};

  const int tw = (w_ + kTile - 1) / kTile, th = (h_ + kTile - 1) / kTile;
  tiles_.assign(size_t(tw) * size_t(th), 0);
  const std::vector<Key>& now = last_;
  size_t i = 0, j = 0;
  while (i < before.size() && j < now.size()) {
    if (before[i] == now[j]) {
      ++i;
      ++j;
      continue;
    }
    // The nearer of: this old op further on among the new ones, this new op further on among
    // the old ones. What lies between is gone or new.
    size_t da = 0, db = 0;
    for (size_t k = 1; k <= kLookAhead && i + k < before.size(); ++k)
      if (before[i + k] == now[j]) {
        da = k;
        break;
      }
    for (size_t k = 1; k <= kLookAhead && j + k < now.size(); ++k)
      if (now[j + k] == before[i]) {
        db = k;
        break;
      }
    if (da == 0 && db == 0) {
      mark(before_boxes[i++]);
      mark(last_boxes_[j++]);
    } else if (da != 0 && (db == 0 || da <= db)) {
      while (da--) mark(before_boxes[i++]);
    } else {
      while (db--) mark(last_boxes_[j++]);
    }
  }
  while (i < before.size()) mark(before_boxes[i++]);
  while (j < now.size()) mark(last_boxes_[j++]);

  // The marked tiles as boxes: runs along each row, joined with the run above of the same span.
  std::vector<Box> boxes;
  std::vector<size_t> open, next;  // boxes ending at the row above
  for (int ty = 0; ty < th; ++ty) {
    next.clear();
    for (int tx = 0; tx < tw;) {
      if (!tiles_[size_t(ty) * size_t(tw) + size_t(tx)]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < tw && tiles_[size_t(ty) * size_t(tw) + size_t(end)]) ++end;
      Box b{tx * kTile, ty * kTile, std::min(w_, end * kTile), std::min(h_, (ty + 1) * kTile)};
      auto above = std::find_if(open.begin(), open.end(), [&](size_t k) {
        return boxes[k].x0 == b.x0 && boxes[k].x1 == b.x1;
      });
      if (above != open.end()) {
        boxes[*above].y1 = b.y1;
        next.push_back(*above);
      } else {
        next.push_back(boxes.size());
        boxes.push_back(b);
      }
      tx = end;
    }
    open.swap(next);
  }
  if (boxes.empty()) return boxes;

  // A box that cuts a stretched picture grows to hold it, until none does.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < f.items.size(); ++k) {
      if (!uncut_ || !uncut_(f.items[k])) continue;
      Box ob = last_boxes_[k];
      ob = {std::max(0, ob.x0), std::max(0, ob.y0), std::min(w_, ob.x1), std::min(h_, ob.y1)};
      if (ob.empty()) continue;
      for (Box& b : boxes)
        if (b.meets(ob) && !b.holds(ob)) {
          b = joined(b, ob);
          grew = true;
        }
    }
  }
  int64_t total = 0;
  for (const Box& b : boxes) total += area(b);
  if (total * 10 > area(screen) * 6) return {screen};
  return boxes;
}

}  // namespace cubi
