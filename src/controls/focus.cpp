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
  std::optional<size_t> best;
  double best_score = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (i == from) continue;
    double dx = boxes[i].cx() - f.cx(), dy = boxes[i].cy() - f.cy();
    double along = 0, across = 0;
    switch (d) {
      case Dir::Left: along = -dx, across = dy; break;
      case Dir::Right: along = dx, across = dy; break;
      case Dir::Up: along = -dy, across = dx; break;
      case Dir::Down: along = dy, across = dx; break;
    }
    // Boxes of the same row or column are not "that way"; neither is anything behind.
    if (along < kRowSlack) continue;
    double score = along + 2 * std::fabs(across);
    if (!best || score < best_score) {
      best = i;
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
