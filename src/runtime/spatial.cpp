// Bucket bookkeeping of the spatial index.
#include "runtime/spatial.h"

#include <algorithm>

namespace cubi {

namespace {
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

void SpatialIndex::insert(Entity& e, bool solid) {
  if (e.indexed_ || !e.has_box()) return;
  e.indexed_ = true;
  e.solid_ = solid;
  if (!use_grid) {
    all.push_back(&e);
    return;
  }
  int cx0, cy0, cx1, cy1;
  if (!range(e.bbox_left(), e.bbox_top(), e.bbox_right(), e.bbox_bottom(), cx0, cy0, cx1, cy1)) {
    e.overflow_ = true;
    overflow_.push_back(slot_of(e, true));
    return;
  }
  e.overflow_ = false;
  e.cx0_ = cx0;
  e.cy0_ = cy0;
  e.cx1_ = cx1;
  e.cy1_ = cy1;
  IndexSlot s = slot_of(e, cx1 > cx0 || cy1 > cy0);
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx) cells_[size_t(cy * kCols + cx)].push_back(s);
}

void SpatialIndex::remove(Entity& e) {
  if (!e.indexed_) return;
  e.indexed_ = false;
  if (!use_grid) {
    all.erase(std::find(all.begin(), all.end(), &e));
    return;
  }
  if (e.overflow_) {
    erase_entity(overflow_, &e);
    e.overflow_ = false;
    return;
  }
  for (int cy = e.cy0_; cy <= e.cy1_; ++cy)
    for (int cx = e.cx0_; cx <= e.cx1_; ++cx) erase_entity(cells_[size_t(cy * kCols + cx)], &e);
}

void SpatialIndex::clear() {
  for (auto& c : cells_) {
    for (auto& s : c) s.e->indexed_ = false;
    c.clear();
  }
  for (auto& s : overflow_) s.e->indexed_ = false;
  overflow_.clear();
  for (Entity* e : all) e->indexed_ = false;
  all.clear();
}

}  // namespace cubi
