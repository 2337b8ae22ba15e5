// Bucket bookkeeping of the spatial index.
#include "runtime/spatial.h"

#include <algorithm>

namespace cubi {

namespace {
void erase_one(std::vector<Entity*>& v, Entity* e) {
  auto it = std::find(v.begin(), v.end(), e);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}
}  // namespace

void SpatialIndex::insert(Entity& e) {
  if (e.indexed_ || !e.has_box()) return;
  e.indexed_ = true;
  if (!use_grid) {
    all.push_back(&e);
    return;
  }
  int cx0, cy0, cx1, cy1;
  if (!range(e.bbox_left(), e.bbox_top(), e.bbox_right(), e.bbox_bottom(), cx0, cy0, cx1, cy1)) {
    e.overflow_ = true;
    overflow_.push_back(&e);
    return;
  }
  e.overflow_ = false;
  e.cx0_ = cx0;
  e.cy0_ = cy0;
  e.cx1_ = cx1;
  e.cy1_ = cy1;
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx) cells_[size_t(cy * kCols + cx)].push_back(&e);
}

void SpatialIndex::remove(Entity& e) {
  if (!e.indexed_) return;
  e.indexed_ = false;
  if (!use_grid) {
    erase_one(all, &e);
    return;
  }
  if (e.overflow_) {
    erase_one(overflow_, &e);
    e.overflow_ = false;
    return;
  }
  for (int cy = e.cy0_; cy <= e.cy1_; ++cy)
    for (int cx = e.cx0_; cx <= e.cx1_; ++cx) erase_one(cells_[size_t(cy * kCols + cx)], &e);
}

void SpatialIndex::clear() {
  for (auto& c : cells_) {
    for (Entity* e : c) e->indexed_ = false;
    c.clear();
  }
  for (Entity* e : overflow_) e->indexed_ = false;
  overflow_.clear();
  for (Entity* e : all) e->indexed_ = false;
  all.clear();
}

}  // namespace cubi
