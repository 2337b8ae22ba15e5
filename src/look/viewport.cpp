// The letterbox maths: the logical screen in the window and window points back on it.
#include "look/viewport.h"

#include <algorithm>
#include <cmath>

namespace cubi {

Viewport fit_viewport(int ow, int oh, double lw, double lh) {
  Viewport v;
  if (ow <= 0 || oh <= 0) {
    v.w = int(lw);
    v.h = int(lh);
    return v;
  }
  double s = std::min(ow / lw, oh / lh);
  v.scale = s;
  v.w = std::max(1, int(std::lround(lw * s)));
  v.h = std::max(1, int(std::lround(lh * s)));
  v.w = std::min(v.w, ow);
  v.h = std::min(v.h, oh);
  v.x = (ow - v.w) / 2;
  v.y = (oh - v.h) / 2;
  return v;
}

LogicalPoint window_to_logical(const Viewport& v, double wx, double wy, double dpi_x, double dpi_y,
                               double lw, double lh) {
  LogicalPoint p;
  double ox = wx * dpi_x, oy = wy * dpi_y;
  if (v.w <= 0 || v.h <= 0) return p;
  p.x = (ox - v.x) * lw / v.w;
  p.y = (oy - v.y) * lh / v.h;
  p.inside = p.x >= 0 && p.y >= 0 && p.x < lw && p.y < lh;
  return p;
}

LogicalPoint clamp_logical(LogicalPoint p, double lw, double lh) {
  p.x = std::clamp(p.x, 0.0, lw - 1);
  p.y = std::clamp(p.y, 0.0, lh - 1);
  return p;
}

void initial_window_size(int usable_w, int usable_h, int& w, int& h, double lw, double lh) {
  // Leave room for the window's title bar and borders.
  double s = std::min((usable_w - 16) / lw, (usable_h - 48) / lh);
  s = std::max(s, 0.25);
  w = int(std::floor(lw * s));
  h = int(std::floor(lh * s));
}

}  // namespace cubi
