// A small software canvas for the art generated at start-up: straight-alpha ARGB pixels,
// anti-aliased shapes by coverage. No SDL here; a front end uploads the pixels it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace cubi {

// 0xAARRGGBB
using Argb = uint32_t;
constexpr Argb argb(int a, int r, int g, int b) {
  return (Argb(a & 255) << 24) | (Argb(r & 255) << 16) | (Argb(g & 255) << 8) | Argb(b & 255);
}
constexpr Argb opaque(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFFFFFF);
}
inline int ch_a(Argb c) {
  return int(c >> 24);
}
inline int ch_r(Argb c) {
  return int((c >> 16) & 255);
}
inline int ch_g(Argb c) {
  return int((c >> 8) & 255);
}
inline int ch_b(Argb c) {
  return int(c & 255);
}
Argb with_alpha(Argb c, int a);
Argb mix(Argb a, Argb b, double t);  // t = 0: a, t = 1: b
Argb lighten(Argb c, double t);      // towards white
Argb darken(Argb c, double t);       // towards black

struct Pt {
  double x, y;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, Argb fill = 0);
  int w() const { return w_; }
  int h() const { return h_; }
  const std::vector<Argb>& pixels() const { return px_; }
  std::vector<Argb>& pixels() { return px_; }
  Argb at(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }

  // Composites c over the pixel with the extra coverage `cov` (0..1).
  void blend(int x, int y, Argb c, double cov = 1);
  void fill(Argb c);
  void rect(double x, double y, double w, double h, Argb c);
  void round_rect(double x, double y, double w, double h, double r, Argb c);
  // A vertical gradient inside a rounded rectangle.
  void round_rect_grad(double x, double y, double w, double h, double r, Argb top, Argb bottom);
  void round_rect_outline(double x, double y, double w, double h, double r, double thick, Argb c);
  void circle(double cx, double cy, double r, Argb c);
  void ring(double cx, double cy, double r, double thick, Argb c);
  void line(double x0, double y0, double x1, double y1, double thick, Argb c);
  void polygon(const std::vector<Pt>& pts, Argb c);
  void star(double cx, double cy, double outer, double inner, int points, Argb c,
            double rot_deg = -90);
  // Copies another canvas over this one at (x, y), composited, tinted by `tint`'s alpha.
  void draw(const Canvas& src, int x, int y, int alpha = 255);
  // Any shape given by a coverage function of the pixel centre (0..1), over a box.
  void shade(int x0, int y0, int x1, int y1, const std::function<double(double, double)>& cov,
             Argb c);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Argb> px_;
};

// Signed distance from (px, py) to a rounded rectangle (negative inside).
double rrect_distance(double px, double py, double x, double y, double w, double h, double r);

}  // namespace cubi
