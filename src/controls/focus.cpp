// The highlight's geometry: reading order, directional steps, the nearest button.
#include "controls/focus.h"

#include <algorithm>
#include <cmath>

namespace cubi::controls {

std::vector<size_t> reading_order(const std::vector<Box>& boxes) {
  std::vector<size_t> by_y(boxes.size());
  for (size_t i = 0; i < by_y.size(); ++i) by_y[i] = i;
  std::stable_sort(by_y.begin(), by_y.end(),
                   [&](size_t a, size_t b) { return boxes[a].cy() < boxes[b].cy(); });
  std::vector<size_t> out;
  size_t row = 0;
  while (row < by_y.size()) {
    size_t end = row + 1;
    while (end < by_y.size() && boxes[by_y[end]].cy() - boxes[by_y[row]].cy() < kRowSlack) ++end;
    std::stable_sort(by_y.begin() + long(row), by_y.begin() + long(end),
                     [&](size_t a, size_t b) { return boxes[a].cx() < boxes[b].cx(); });
    out.insert(out.end(), by_y.begin() + long(row), by_y.begin() + long(end));
    row = end;
  }
  return out;
}

std::optional<size_t> step_from(const std::vector<Box>& boxes, size_t from, Dir d) {
  const Box& f = boxes[from];
  const bool across_x = d == Dir::Up || d == Dir::Down;
  std::optional<size_t> best;
  bool best_beam = false;
  double best_along = 0, best_score = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (i == from) continue;
    const Box& b = boxes[i];
    double dx = b.cx() - f.cx(), dy = b.cy() - f.cy();
    double along = 0, across = 0;
    switch (d) {
      case Dir::Left: along = -dx, across = dy; break;
      case Dir::Right: along = dx, across = dy; break;
      case Dir::Up: along = -dy, across = dx; break;
      case Dir::Down: along = dy, across = dx; break;
    }
    // Boxes of the same row or column are not "that way"; neither is anything behind.
    if (along < kRowSlack) continue;
    // A box straight that way (their spans across overlap) comes before any off to a side,
    // the nearest first, so that a step never jumps over a row to the one straight below.
    bool beam = across_x ? b.x1 < f.x2 && f.x1 < b.x2 : b.y1 < f.y2 && f.y1 < b.y2;
    double score = beam ? std::fabs(across) : along + 2 * std::fabs(across);
    bool better;
    if (!best || beam != best_beam)
      better = !best || beam;
    else if (beam)
      better = along < best_along - kRowSlack ||
               (std::fabs(along - best_along) <= kRowSlack && score < best_score);
    else
      better = score < best_score;
    if (better) {
      best = i;
      best_beam = beam;
      best_along = along;
      best_score = score;
    }
  }
  return best;
}

size_t nearest(const std::vector<Box>& boxes, double x, double y) {
  size_t best = 0;
  double best_d = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    double d = std::hypot(boxes[i].cx() - x, boxes[i].cy() - y);
    if (i == 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

}  // namespace cubi::controls
