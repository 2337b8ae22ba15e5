// The remembered window: its file read tolerantly, written back the same, and put back on
// the displays there are now, scaled down when it no longer fits.
#include "sdl/window_state.h"

#include <gtest/gtest.h>

namespace cubi {
namespace {

// A full round trip comes first, then a table of texts parsed on their own. A size counts only
// when width and height both read as whole positive numbers in range. If either fails, known is
// false and both come back as 0, even the good one, as with height = 700 beside width = -5.
TEST(WindowState, ReadsWhatItWritesAndSkipsWhatItDoesNotUnderstand) {
  WindowState s;
  s.known = true;
  // A negative x is a valid place, as on a display left of the main one, so its sign must survive
  // the text.
  s.rect = {-1200, 35, 832, 1344};
  s.fullscreen = true;
  WindowState back = parse_window_state(format_window_state(s));
  EXPECT_TRUE(back.known);
  EXPECT_EQ(back.rect.x, -1200);
  EXPECT_EQ(back.rect.y, 35);
  EXPECT_EQ(back.rect.w, 832);
  EXPECT_EQ(back.rect.h, 1344);
  EXPECT_TRUE(back.fullscreen);

  // A bad fullscreen value costs only itself: with "yes" the 500 x 700 still stands and the flag
  // is false.
  struct Case {
    const char* text;
    bool known;
    int w, h;
    bool fullscreen;
  } cases[] = {
      {"", false, 0, 0, false},
      {"width = 500\n", false, 0, 0, false},  // no height: nothing is known
      {"width=500\nheight=700\n", true, 500, 700, false},
      {"width = 500\r\nheight = 700\r\nfullscreen = 1\r\n", true, 500, 700, true},
      {"width = 0\nheight = 700\n", false, 0, 0, false},
      {"width = -5\nheight = 700\n", false, 0, 0, false},
      {"width = 99999999999\nheight = 700\n", false, 0, 0, false},
      {"width = 5e2\nheight = 700\n", false, 0, 0, false},
      {"width = 500\nheight = 700\nfullscreen = yes\n", true, 500, 700, false},
      {"garbage\n\x01\x02=\xff\nwidth = 500\nheight = 700\nlater = 3\n", true, 500, 700, false},
      {"width = 500\nheight = 700\nwidth = 600\n", true, 600, 700, false},  // the last one counts
  };
  for (const Case& c : cases) {
    WindowState r = parse_window_state(c.text);
    EXPECT_EQ(r.known, c.known) << c.text;
    EXPECT_EQ(r.rect.w, c.w) << c.text;
    EXPECT_EQ(r.rect.h, c.h) << c.text;
    EXPECT_EQ(r.fullscreen, c.fullscreen) << c.text;
  }
}

// Size is settled before place. The 1000 x 1600 window saved at x 2700 shrinks by 1000 / 1600 to
// 625 x 1000; its right edge, 3325, still passes the second display's 3200, so it is centred at
// 1920 + 327 = 2247.
TEST(WindowState, PlacesTheWindowOnTheDisplaysThereAreNow) {
  const std::vector<WindowRect> one = {{0, 0, 1920, 1050}};
  const std::vector<WindowRect> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
  // The smallest window allowed, a quarter of 416 x 672 each way, so it has the same shape.
  const int mw = 104, mh = 168;
  // Centring halves the spare room: (1920 - 416) / 2 = 752 and (1050 - 672) / 2 = 189.
  struct Case {
    const char* what;
    WindowRect saved;
    const std::vector<WindowRect>* screens;
    WindowRect want;
  } cases[] = {
      {"fits: kept as it was", {100, 50, 416, 672}, &one, {100, 50, 416, 672}},
      {"too tall: scaled down keeping its shape and its place",
       {0, 0, 832, 2100},
       &one,
       {0, 0, 416, 1050}},
      {"too wide and too tall", {10, 10, 3840, 2100}, &one, {0, 0, 1920, 1050}},
      {"on a display that is gone: centred on the main one",
       {4000, 100, 416, 672},
       &one,
       {752, 189, 416, 672}},
      {"half off its display: centred there", {1700, 100, 416, 672}, &one, {752, 189, 416, 672}},
      {"on the second display: stays there", {2000, 100, 416, 672}, &two, {2000, 100, 416, 672}},
      {"too big for the second display: fitted to it",
       {1920, 0, 1000, 1600},
       &two,
       {1920, 0, 625, 1000}},
      {"too big and then off its display: fitted and centred",
       {2700, 0, 1000, 1600},
       &two,
       {1920 + (1280 - 625) / 2, 0, 625, 1000}},
      {"tiny: the smallest window", {100, 100, 10, 10}, &one, {100, 100, mw, mh}},
  };
  for (const Case& c : cases) {
    WindowRect r = place_window(c.saved, *c.screens, mw, mh);
    EXPECT_EQ(r.x, c.want.x) << c.what;
    EXPECT_EQ(r.y, c.want.y) << c.what;
    EXPECT_EQ(r.w, c.want.w) << c.what;
    EXPECT_EQ(r.h, c.want.h) << c.what;
  }
}

}  // namespace
}  // namespace cubi
