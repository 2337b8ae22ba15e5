// Bucket bookkeeping of the spatial index.
#include "runtime/spatial.h"

#include <algorithm>

namespace cubi {

namespace {
// Fills the gap with the last slot, so a bucket's order is not kept. Stopping at the first match
// is enough, as insert() puts an entity into a bucket once.
template <class V>
void erase_entity(V& v, Entity* e) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].e == e) {
      v[i] = v.back();
      v.pop_back();
      return;
    }
}
}  // namespace

// The slot is a snapshot: after a change of box, kind or solidity the stored copies stay old until
// update() runs.
IndexSlot SpatialIndex::slot_of(Entity& e, bool multi) const {
  IndexSlot s;
  s.e = &e;
  s.x1 = e.bbox_left();
  s.y1 = e.bbox_top();
  s.x2 = e.bbox_right();
  s.y2 = e.bbox_bottom();
  s.kind = e.kind;
  s.solid = e.solid_;
  s.multi = multi;
  return s;
}

// The near array is row by row from cell (-16, -16), so cell (0, 0) is at 16 * 64 + 16 = 1040.
// Without `make`, far buckets that don't exist are skipped rather than created.
template <class Fn>
void SpatialIndex::each_bucket(const Cells& c, bool make, Fn&& fn) {
  if (c.x0 > c.x1 || c.y0 > c.y1) return;
  Cells n = c.clipped();
  for (int64_t cy = n.y0; cy <= n.y1; ++cy)
    for (int64_t cx = n.x0; cx <= n.x1; ++cx)
      fn(near_[size_t((cy - kNearFirst) * kNear + (cx - kNearFirst))], Key{cx, cy}, false);
  if (c.near()) return;
  for (int64_t cy = c.y0; cy <= c.y1; ++cy)
    for (int64_t cx = c.x0; cx <= c.x1; ++cx) {
      if (is_near(cx, cy)) continue;
      if (make) {
        fn(far_[Key{cx, cy}], Key{cx, cy}, true);
      } else if (auto it = far_.find(Key{cx, cy}); it != far_.end()) {
        fn(it->second, Key{cx, cy}, true);
      }
    }
}

void SpatialIndex::insert(Entity& e, bool solid) {
  if (e.indexed_ || !e.has_box()) return;
  e.indexed_ = true;
  e.solid_ = solid;
  if (!use_grid) {
    all.push_back(&e);
    return;
  }
  Cells c = cells_of(e.bbox_left(), e.bbox_top(), e.bbox_right(), e.bbox_bottom());
  // The range is kept on the entity so that remove() finds the same buckets even after the box has
  // moved.
  e.cx0_ = c.x0;
  e.cy0_ = c.y0;
  e.cx1_ = c.x1;
  e.cy1_ = c.y1;
  // Far buckets cost memory each: a box over many of them goes on the list every test visits.
  Cells n = c.clipped();
  // A box wholly outside the array clips to an inverted range, which must count as 0. Cells 100 to
  // 109 by 0 to 9 give 100 far buckets, more than 64, so that box goes on the huge list.
  uint64_t near_cells = n.x0 <= n.x1 && n.y0 <= n.y1 ? n.count() : 0;
  e.huge_ = !c.near() && c.count() - near_cells > uint64_t(kMaxFarCells);
  if (e.huge_) {
    huge_.push_back(slot_of(e, true));
    return;
  }
  IndexSlot s = slot_of(e, c.x1 > c.x0 || c.y1 > c.y0);
  each_bucket(c, true, [&](std::vector<IndexSlot>& b, Key, bool) { b.push_back(s); });
}

void SpatialIndex::remove(Entity& e) {
  if (!e.indexed_) return;
  e.indexed_ = false;
  if (!use_grid) {
    all.erase(std::find(all.begin(), all.end(), &e));
    return;
  }
  if (e.huge_) {
    erase_entity(huge_, &e);
    e.huge_ = false;
    return;
  }
  Cells c{e.cx0_, e.cy0_, e.cx1_, e.cy1_};
  // Emptied keys are gathered first and erased after the walk, so no bucket is destroyed while the
  // callback still refers to it.
  std::vector<Key> emptied;
  each_bucket(c, false, [&](std::vector<IndexSlot>& b, Key k, bool far) {
    erase_entity(b, &e);
    if (far && b.empty()) emptied.push_back(k);
  });
  // An empty far bucket goes, so the table holds only occupied places.
  for (const Key& k : emptied) far_.erase(k);
}

// Flags are reset through the stored pointers, so every indexed entity must still be alive here.
// The near buckets are emptied but stay in place, as queries index into them directly.
void SpatialIndex::clear() {
  for (auto& c : near_) {
    for (auto& s : c) s.e->indexed_ = false;
    c.clear();
  }
  for (auto& [k, c] : far_)
    for (auto& s : c) s.e->indexed_ = false;
  far_.clear();
  for (auto& s : huge_) s.e->indexed_ = false;
  huge_.clear();
  for (Entity* e : all) e->indexed_ = false;
  all.clear();
}

}  // namespace cubi
