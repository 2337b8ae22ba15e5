// Letterbox and window-to-screen maths, and the phone's double tap: pure arithmetic that
// every front end shares.
#include <gtest/gtest.h>

#include <vector>

#include "look/double_tap.h"
#include "look/viewport.h"

namespace cubi {
namespace {

TEST(Viewport, FitsWithBarsOnTheLongSide) {
  struct Case {
    int ow, oh;
    Viewport want;
  } cases[] = {
      {416, 672, {0, 0, 416, 672, 1}},
      {832, 1344, {0, 0, 832, 1344, 2}},
      {1000, 672, {292, 0, 416, 672, 1}},  // bars left and right
      {416, 1000, {0, 164, 416, 672, 1}},  // bars above and below
      {1920, 1080, {625, 0, 669, 1080, 1080.0 / 672}},
      {208, 336, {0, 0, 208, 336, 0.5}},
  };
  for (const Case& c : cases) {
    Viewport v = fit_viewport(c.ow, c.oh);
    EXPECT_EQ(v.x, c.want.x) << c.ow << "x" << c.oh;
    EXPECT_EQ(v.y, c.want.y) << c.ow << "x" << c.oh;
    EXPECT_EQ(v.w, c.want.w) << c.ow << "x" << c.oh;
    EXPECT_EQ(v.h, c.want.h) << c.ow << "x" << c.oh;
    EXPECT_NEAR(v.scale, c.want.scale, 1e-9);
  }
  // A minimised window (no pixels) neither divides by zero nor yields an empty screen.
  Viewport z = fit_viewport(0, 0);
  EXPECT_GT(z.w, 0);
  EXPECT_GT(z.h, 0);
}

TEST(Viewport, WindowToLogicalIncludingBarsAndHighDpi) {
  Viewport v = fit_viewport(1000, 672);  // screen at x 292..708
  struct Case {
    double wx, wy, dpi;
    double lx, ly;
    bool inside;
  } cases[] = {
      {292, 0, 1, 0, 0, true},
      {500, 336, 1, 208, 336, true},
      {707.9, 671.9, 1, 415.9, 671.9, true},
      {291, 100, 1, -1, 100, false},   // left bar
      {708, 100, 1, 416, 100, false},  // right bar
      {100, 100, 1, -192, 100, false},
      {500, -1, 1, 208, -1, false},
      // A HiDPI window of half the drawable's size: window coordinates are doubled first.
      {250, 168, 2, 208, 336, true},
  };
  for (const Case& c : cases) {
    Viewport vv = c.dpi == 1 ? v : fit_viewport(1000, 672);
    LogicalPoint p = window_to_logical(vv, c.wx, c.wy, c.dpi, c.dpi);
    EXPECT_NEAR(p.x, c.lx, 1e-9) << c.wx << "," << c.wy;
    EXPECT_NEAR(p.y, c.ly, 1e-9) << c.wx << "," << c.wy;
    EXPECT_EQ(p.inside, c.inside) << c.wx << "," << c.wy;
  }
  // Scaled up twice with bars above and below.
  Viewport tall = fit_viewport(832, 1500);
  LogicalPoint p = window_to_logical(tall, 416, tall.y + 672);
  EXPECT_NEAR(p.x, 208, 1e-9);
  EXPECT_NEAR(p.y, 336, 1e-9);
  LogicalPoint c = clamp_logical(window_to_logical(tall, -50, 2000));
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 671);
}

TEST(Viewport, InitialWindowKeepsTheAspectInsideTheDisplay) {
  int w, h;
  initial_window_size(1920, 1040, w, h);
  EXPECT_LE(h, 1040);
  EXPECT_NEAR(double(w) / h, 416.0 / 672, 0.01);
  EXPECT_GT(h, 672);  // a 1080p display shows it larger than 1:1
  initial_window_size(800, 500, w, h);
  EXPECT_LE(h, 500);
  EXPECT_LE(w, 800);
}

TEST(DoubleTap, SecondTapSoonAndNear) {
  struct Tap {
    double x, y;
    uint32_t ms;
    bool want;
  };
  struct Case {
    const char* what;
    std::vector<Tap> taps;
  } cases[] = {
      {"quick and near", {{100, 100, 1000, false}, {105, 103, 1200, true}}},
      {"exactly 300 ms", {{100, 100, 1000, false}, {100, 100, 1300, true}}},
      {"too late", {{100, 100, 1000, false}, {100, 100, 1301, false}}},
      {"too far", {{100, 100, 1000, false}, {140, 100, 1100, false}}},
      {"too late, then the late tap starts a new pair",
       {{100, 100, 1000, false}, {100, 100, 1400, false}, {100, 100, 1500, true}}},
      {"three quick taps are one double tap",
       {{100, 100, 1000, false}, {100, 100, 1100, true}, {100, 100, 1200, false}}},
      {"far tap starts a new pair",
       {{10, 10, 1000, false}, {200, 200, 1100, false}, {202, 200, 1250, true}}},
      {"the tick counter wraps", {{50, 50, 0xFFFFFFA0u, false}, {50, 50, 0x40, true}}},
  };
  for (const Case& c : cases) {
    DoubleTap d;
    for (size_t i = 0; i < c.taps.size(); ++i)
      EXPECT_EQ(d.tap(c.taps[i].x, c.taps[i].y, c.taps[i].ms), c.taps[i].want)
          << c.what << ", tap " << i;
  }
}

}  // namespace
}  // namespace cubi
