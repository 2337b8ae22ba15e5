// A grid of 32-pixel buckets, so box tests on a full board look at a handful of entities
// instead of all of them, wherever the entities are: the buckets over and around the screen
// sit in an array, buckets farther out in a hash table that holds only the occupied ones.
// Each bucket keeps a copy of its entities' boxes and kinds, so a test touches an entity only
// when its box really overlaps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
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
  SpatialIndex() : near_(size_t(kNear * kNear)) {}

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
    Cells c = cells_of(x1, y1, x2, y2);
    bool several = c.x1 > c.x0 || c.y1 > c.y0;
    auto visit = [&](const std::vector<IndexSlot>& bucket) {
      for (const IndexSlot& s : bucket) {
        if (several && s.multi) {
          if (s.e->mark_ == m) continue;
          s.e->mark_ = m;
        }
        if (fn(s)) return true;
      }
      return false;
    };
    if (c.x0 <= c.x1 && c.y0 <= c.y1) {
      // The near buckets, then the far ones: one by one, or, for a box wider than the far
      // table is full, by a walk over the table.
      Cells n = c.clipped();
      for (int64_t cy = n.y0; cy <= n.y1; ++cy)
        for (int64_t cx = n.x0; cx <= n.x1; ++cx)
          if (visit(near_[size_t((cy - kNearFirst) * kNear + (cx - kNearFirst))])) return true;
      if (!c.near() && !far_.empty()) {
        if (c.count() <= far_.size()) {
          for (int64_t cy = c.y0; cy <= c.y1; ++cy)
            for (int64_t cx = c.x0; cx <= c.x1; ++cx) {
              if (is_near(cx, cy)) continue;
              auto it = far_.find(Key{cx, cy});
              if (it != far_.end() && visit(it->second)) return true;
            }
        } else {
          for (const auto& [k, bucket] : far_)
            if (k.x >= c.x0 && k.x <= c.x1 && k.y >= c.y0 && k.y <= c.y1 && visit(bucket))
              return true;
        }
      }
    }
    for (const IndexSlot& s : huge_)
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
  // The array covers 64 x 64 buckets from (-512, -512): the screen and well beyond it.
  static constexpr int64_t kNear = 64;
  static constexpr int64_t kNearFirst = -16;
  static constexpr int64_t kNearLast = kNearFirst + kNear - 1;
  // A box over more far buckets than this lives in a list of its own that every test visits
  // (a screen-sized box far off would otherwise fill thousands of buckets).
  static constexpr int64_t kMaxFarCells = 64;

  static bool is_near(int64_t cx, int64_t cy) {
    return cx >= kNearFirst && cx <= kNearLast && cy >= kNearFirst && cy <= kNearLast;
  }

  // The bucket range of a box, both ends inclusive; empty when x1 > x0 or y1 > y0.
  struct Cells {
    int64_t x0, y0, x1, y1;
    bool near() const {
      return x0 >= kNearFirst && x1 <= kNearLast && y0 >= kNearFirst && y1 <= kNearLast;
    }
    Cells clipped() const {
      return {std::max(x0, kNearFirst), std::max(y0, kNearFirst), std::min(x1, kNearLast),
              std::min(y1, kNearLast)};
    }
    // Buckets in the range (saturating: a range can be nearly 2^46 wide).
    uint64_t count() const {
      uint64_t w = uint64_t(x1 - x0 + 1), h = uint64_t(y1 - y0 + 1);
      return h != 0 && w > UINT64_MAX / h ? UINT64_MAX : w * h;
    }
  };
  static Cells cells_of(double x1, double y1, double x2, double y2) {
    Cells c;
    span(x1, x2, c.x0, c.x1);
    span(y1, y2, c.y0, c.y1);
    return c;
  }
  static void span(double lo, double hi, int64_t& first, int64_t& last) {
    if (!(lo <= hi)) {  // empty, or NaN
      first = 0;
      last = -1;
      return;
    }
    // The last pixel lies just below hi, so the last bucket holds ceil(hi) - 1. A point
    // (far off, x + 1e-9 is x again) is the bucket it lies in.
    first = first_cell(lo);
    last = lo < hi ? last_cell(hi) : first;
  }
  // Both keep their order (lo < hi gives first <= last); places beyond kFar share one bucket
  // on each side, past every nearer one, which stays correct as the box tests come after.
  static constexpr double kFar = 1e15;
  static constexpr int64_t kFarCell = (int64_t(kFar) >> 5) + 1;
  static int64_t first_cell(double lo) {
    if (!(lo < kFar)) return kFarCell;
    if (!(lo > -kFar)) return -kFarCell;
    auto i = int64_t(lo);
    return (i - (lo < double(i))) >> 5;  // floor, then an arithmetic shift floors again
  }
  static int64_t last_cell(double hi) {
    if (!(hi < kFar)) return kFarCell;
    if (!(hi > -kFar)) return -kFarCell;
    auto i = int64_t(hi);
    return (i + (hi > double(i)) - 1) >> 5;  // ceil(hi) - 1
  }

  struct Key {
    int64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full;
      return size_t(h ^ (h >> 29));
    }
  };

  IndexSlot slot_of(Entity& e, bool multi) const;
  // Calls fn(bucket) for every bucket of the range, making far ones as needed.
  template <class Fn>
  void each_bucket(const Cells& c, bool make, Fn&& fn);

  std::vector<std::vector<IndexSlot>> near_;
  std::unordered_map<Key, std::vector<IndexSlot>, KeyHash> far_;
  std::vector<IndexSlot> huge_;
  std::vector<Entity*> all;  // every indexed entity, kept only for the plain scan
  uint32_t mark_ = 0;
};

}  // namespace cubi
