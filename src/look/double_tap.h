// The phone's double tap: a second tap soon after and near the first is the secondary press.
#pragma once

#include <cstdint>

namespace cubi {

class DoubleTap {
 public:
  static constexpr uint32_t kWindowMs = 300;
  static constexpr double kNear = 24;  // logical pixels between the two taps

  // A tap (press) at logical (x, y) at time ms. True when it completes a double tap; the
  // tap after a completed double tap starts afresh (three taps are one double tap).
  bool tap(double x, double y, uint32_t ms);
  void reset() { have_ = false; }

 private:
  bool have_ = false;
  double x_ = 0, y_ = 0;
  uint32_t ms_ = 0;
};

}  // namespace cubi
