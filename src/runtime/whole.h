// Whole numbers taken from the record's doubles. A value beyond the range of int (a
// hand-edited file, a script's `set`) becomes the nearest end of that range, never undefined
// behaviour; not-a-number becomes `otherwise`. Values in range truncate as a cast does.
#pragma once

#include <climits>

namespace cubi {

inline int whole(double v, int otherwise = 0) {
  if (v != v) return otherwise;
  if (v <= double(INT_MIN)) return INT_MIN;
  if (v >= double(INT_MAX)) return INT_MAX;
  return int(v);
}

}  // namespace cubi
