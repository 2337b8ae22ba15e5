// The double tap: a second tap soon after and near the first.
#include "look/double_tap.h"

#include <cmath>

namespace cubi {

bool DoubleTap::tap(double x, double y, uint32_t ms) {
  // Unsigned difference: a wrapped tick counter still measures right.
  if (have_ && uint32_t(ms - ms_) <= kWindowMs && std::hypot(x - x_, y - y_) <= kNear) {
    have_ = false;
    return true;
  }
  have_ = true;
  x_ = x;
  y_ = y;
  ms_ = ms;
  return false;
}

}  // namespace cubi
