// Where the highlight goes: the reading order of a screen's buttons and the step from one
// button to the next in a direction, by their places alone.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "controls/actions.h"

namespace cubi::controls {

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx() const { return (x1 + x2) / 2; }
  double cy() const { return (y1 + y2) / 2; }
};

// Indices of the boxes in reading order: rows from the top (boxes whose centres lie less
// than kRowSlack apart vertically share a row), each row from the left.
constexpr double kRowSlack = 8;
std::vector<size_t> reading_order(const std::vector<Box>& boxes);

// The box one step from `from` in direction d: of the boxes straight that way (overlapping
// it across) the nearest, and the least to a side among those as near as each other; with
// none straight that way, the nearest whose centre lies that way, a sideways offset counting
// twice; nullopt when nothing lies that way.
std::optional<size_t> step_from(const std::vector<Box>& boxes, size_t from, Dir d);

// The box whose centre is nearest to (x, y); the first of equals. boxes must not be empty.
size_t nearest(const std::vector<Box>& boxes, double x, double y);

}  // namespace cubi::controls
