// A uniform grid of 32-pixel buckets over and around the screen, so box tests on a full
// board look at a handful of entities instead of all of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/entity.h"

namespace cubi {

class SpatialIndex {
 public:
  SpatialIndex() : cells_(size_t(kCols * kRows)) {}

  void insert(Entity& e);
  void remove(Entity& e);
  void update(Entity& e) {
    remove(e);
    insert(e);
  }
  void clear();

  // Calls fn(Entity&) once for every indexed entity whose box may overlap [x1,x2) x [y1,y2).
  template <class Fn>
  void query(double x1, double y1, double x2, double y2, Fn&& fn) {
    query_until(x1, y1, x2, y2, [&](Entity& e) {
      fn(e);
      return false;
    });
  }
  // The same, stopping as soon as fn returns true; returns whether it stopped.
  template <class Fn>
  bool query_until(double x1, double y1, double x2, double y2, Fn&& fn) {
    uint32_t m = ++mark_;
    if (!use_grid) {
      for (Entity* e : all)
        if (fn(*e)) return true;
      return false;
    }
    int cx0, cy0, cx1, cy1;
    range(x1, y1, x2, y2, cx0, cy0, cx1, cy1);
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx)
        for (Entity* e : cells_[size_t(cy * kCols + cx)])
          if (e->mark_ != m) {
            e->mark_ = m;
            if (fn(*e)) return true;
          }
    for (Entity* e : overflow_)
      if (e->mark_ != m) {
        e->mark_ = m;
        if (fn(*e)) return true;
      }
    return false;
  }

  // When false (set before anything is inserted), query() scans every entity instead:
  // the plain scan the benchmark compares against.
  bool use_grid = true;

 private:
  static constexpr int kOrigin = -256;
  static constexpr int kCols = 40;  // x from -256 to 1024
  static constexpr int kRows = 44;  // y from -256 to 1152
  // Cell range of a box, clipped; false when the box reaches outside the grid.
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
  std::vector<std::vector<Entity*>> cells_;
  std::vector<Entity*> overflow_;
  std::vector<Entity*> all;  // every indexed entity, kept only for the plain scan
  uint32_t mark_ = 0;
};

}  // namespace cubi
