// The desktop window's size, place and full-screen state, kept between runs in a file of its
// own (window.ini in the save folder, which no other reader opens), and the arithmetic that
// puts a remembered window back on the screens there are now. No SDL in here.
#pragma once

#include <string>
#include <vector>

namespace cubi {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct WindowState {
  bool known = false;  // false: nothing (usable) was remembered
  WindowRect rect;     // the window as last seen out of full screen
  bool fullscreen = false;
};

extern const char* const kWindowFile;  // "window.ini"

// `key = value` lines; a line, key or value it does not understand is skipped, a file without
// a usable size gives `known` false.
WindowState parse_window_state(const std::string& text);
std::string format_window_state(const WindowState& s);

// Where a remembered window goes on displays whose usable areas are `screens` (the first is
// the main one): its size scaled down, keeping its shape, until it fits the display it was on
// (or the main one when it is on none now); its place kept when the whole window is on that
// display, else centred there. At least `min_w` x `min_h`.
WindowRect place_window(const WindowRect& saved, const std::vector<WindowRect>& screens, int min_w,
                        int min_h);

}  // namespace cubi
