// Reading, writing and placing the remembered desktop window.
#include "sdl/window_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace cubi {

const char* const kWindowFile = "window.ini";

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool whole(const std::string& v, int lo, int hi, int& out) {
  int n = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || n < lo || n > hi)
    return false;
  out = n;
  return true;
}

// The overlap of two rectangles, in pixels.
long overlap(const WindowRect& a, const WindowRect& b) {
  long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

WindowState parse_window_state(const std::string& text) {
  WindowState s;
  // Positions may be far left or above on a many-display desk; sizes are sane window sizes.
  constexpr int kFar = 1 << 20, kBig = 1 << 15;
  bool has_w = false, has_h = false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    int n = 0;
    if (key == "x" && whole(value, -kFar, kFar, n)) s.rect.x = n;
    if (key == "y" && whole(value, -kFar, kFar, n)) s.rect.y = n;
    if (key == "width" && whole(value, 1, kBig, n)) s.rect.w = n, has_w = true;
    if (key == "height" && whole(value, 1, kBig, n)) s.rect.h = n, has_h = true;
    if (key == "fullscreen" && whole(value, 0, 1, n)) s.fullscreen = n == 1;
  }
  s.known = has_w && has_h;
  if (!s.known) s = WindowState{};
  return s;
}

std::string format_window_state(const WindowState& s) {
  std::ostringstream o;
  o << "; The game window as it was left: place, size out of full screen, full screen or not.\n"
    << "x = " << s.rect.x << "\ny = " << s.rect.y << "\nwidth = " << s.rect.w
    << "\nheight = " << s.rect.h << "\nfullscreen = " << (s.fullscreen ? 1 : 0) << "\n";
  return o.str();
}

WindowRect place_window(const WindowRect& saved, const std::vector<WindowRect>& screens, int min_w,
                        int min_h) {
  WindowRect r = saved;
  if (screens.empty()) return r;
  // The display it was on: the one it overlaps most; none at all, the main one.
  const WindowRect* on = &screens.front();
  long best = 0;
  for (const WindowRect& s : screens)
    if (long o = overlap(saved, s); o > best) best = o, on = &s;
  const WindowRect& d = *on;
  // Too big: smaller by one factor for both sides, so the picture keeps its shape.
  double k = std::min({1.0, double(d.w) / std::max(r.w, 1), double(d.h) / std::max(r.h, 1)});
  if (k < 1) {
    r.w = int(std::floor(r.w * k));
    r.h = int(std::floor(r.h * k));
  }
  r.w = std::max(r.w, min_w);
  r.h = std::max(r.h, min_h);
  bool inside =
      best > 0 && r.x >= d.x && r.y >= d.y && r.x + r.w <= d.x + d.w && r.y + r.h <= d.y + d.h;
  if (!inside) {
    r.x = d.x + (d.w - r.w) / 2;
    r.y = d.y + (d.h - r.h) / 2;
  }
  return r;
}

}  // namespace cubi
