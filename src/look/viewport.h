// Where the 416 x 672 logical screen sits in the window, and the way back from window
// pixels to logical coordinates. Pure arithmetic, so it is tested without a display.
#pragma once

namespace cubi {

struct Viewport {
  // The logical screen's rectangle in output (drawable) pixels; the rest are bars.
  int x = 0, y = 0, w = 416, h = 672;
  double scale = 1;  // output pixels per logical pixel
};

// The largest rectangle of the logical aspect that fits an output of ow x oh pixels,
// centred, the leftover split into bars.
Viewport fit_viewport(int ow, int oh, double lw = 416, double lh = 672);

struct LogicalPoint {
  double x = 0, y = 0;
  bool inside = false;  // false in the letterbox bars (or beyond the window)
};

// Window coordinates (what SDL's mouse events carry) to logical coordinates. On a HiDPI
// display the drawable is larger than the window: dpi_x = drawable width / window width.
LogicalPoint window_to_logical(const Viewport& v, double wx, double wy, double dpi_x = 1,
                               double dpi_y = 1, double lw = 416, double lh = 672);

// A point clamped onto the logical screen (a release in the bars still ends a drag).
LogicalPoint clamp_logical(LogicalPoint p, double lw = 416, double lh = 672);

// The window size to open with: the largest of the logical aspect inside the usable area
// of the display (whole pixels, at least a quarter of the logical size).
void initial_window_size(int usable_w, int usable_h, int& w, int& h, double lw = 416,
                         double lh = 672);

}  // namespace cubi
