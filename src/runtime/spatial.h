// A uniform grid of 32-pixel buckets over and around the screen, so box tests on a full
// board look at a handful of entities instead of all of them. Each bucket keeps a copy of its
// entities' boxes and kinds, so a test touches an entity only when its box really overlaps.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/entity.h"

namespace cubi {

struct IndexSlot {
  Entity* e;
  double x1, y1, x2, y2;  // the box, half-open
  KindId kind;
  bool solid;
  bool multi;  // the box spans more than one bucket
  bool overlaps(double l, double t, double r, double b) const {
    return l < x2 && x1 < r && t < y2 && y1 < b;
  }
};

class SpatialIndex {
 public:
  SpatialIndex() : cells_(size_t(kCols * kRows)) {}

  void insert(Entity& e, bool solid);
  void remove(Entity& e);
  void update(Entity& e, bool solid) {
    remove(e);
    insert(e, solid);
  }
  void clear();

  // Calls fn(const IndexSlot&) once for every indexed entity whose box may overlap
  // [x1,x2) x [y1,y2), stopping as soon as fn returns true; returns whether it stopped.
  template <class Fn>
  bool query_until(double x1, double y1, double x2, double y2, Fn&& fn) {
    if (!use_grid) {
      for (Entity* e : all)
        if (fn(slot_of(*e, false))) return true;
      return false;
    }
    uint32_t m = ++mark_;
    int cx0, cy0, cx1, cy1;
    range(x1, y1, x2, y2, cx0, cy0, cx1, cy1);
    bool several = cx1 > cx0 || cy1 > cy0;
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        for (const IndexSlot& s : cells_[size_t(cy * kCols + cx)]) {
          if (several && s.multi) {
            if (s.e->mark_ == m) continue;
            s.e->mark_ = m;
          }
          if (fn(s)) return true;
        }
    for (const IndexSlot& s : overflow_)
      if (fn(s)) return true;
    return false;
  }
  template <class Fn>
  void query(double x1, double y1, double x2, double y2, Fn&& fn) {
    query_until(x1, y1, x2, y2, [&](const IndexSlot& s) {
      fn(s);
      return false;
    });
  }

  // When false (set before anything is inserted), queries scan every entity instead:
  // the plain scan the benchmark compares against.
  bool use_grid = true;

 private:
  static constexpr int kOrigin = -256;
  static constexpr int kCols = 40;  // x from -256 to 1024
  static constexpr int kRows = 44;  // y from -256 to 1152

  IndexSlot slot_of(Entity& e, bool multi) const;
  // Cell range of a box, clipped to the grid; false when the box reaches outside it.
  static bool range(double x1, double y1, double x2, double y2, int& cx0, int& cy0, int& cx1,
                    int& cy1) {
    // Half-open box: the last pixel lies just below x2, so the last cell holds ceil(x2) - 1.
    int a = cell(ifloor(x1)), b = cell(ifloor(y1));
    int c = cell(-ifloor(-x2) - 1), d = cell(-ifloor(-y2) - 1);
    bool inside = a >= 0 && b >= 0 && c < kCols && d < kRows;
    cx0 = a < 0 ? 0 : a;
    cy0 = b < 0 ? 0 : b;
    cx1 = c >= kCols ? kCols - 1 : c;
    cy1 = d >= kRows ? kRows - 1 : d;
    return inside;  // an empty range (cx1 < cx0) visits no cell
  }
  static int ifloor(double v) {
    if (!(v > -1e8 && v < 1e8)) return v > 0 ? 100000000 : -100000000;  // far away, or NaN
    int i = int(v);
    return i - (v < double(i));
  }
  static int cell(int px) { return (px - kOrigin) >> 5; }

  std::vector<std::vector<IndexSlot>> cells_;
  std::vector<IndexSlot> overflow_;
  std::vector<Entity*> all;  // every indexed entity, kept only for the plain scan
  std::vector<bool> solid_of_;
  uint32_t mark_ = 0;
};

}  // namespace cubi
