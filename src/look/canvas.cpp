// The software canvas: pixel blending and anti-aliased shapes by coverage.
#include "look/canvas.h"

#include <algorithm>
#include <cmath>

namespace cubi {

// Mixes colours and paints anti-aliased shapes into a pixel array in memory. A shape is described
// as a coverage function from 0 to 1; shade evaluates it at the pixel centres of a bounding box
// and passes the result to blend, which does the compositing and ignores pixels outside the
// canvas. Rounded shapes, circles and lines get their coverage from a signed distance, polygons
// from counting samples, and stars are polygons. Shapes blend over what is there, so callers paint
// from back to front.
Argb with_alpha(Argb c, int a) {
  return (c & 0xFFFFFF) | (Argb(std::clamp(a, 0, 255)) << 24);
}

Argb mix(Argb a, Argb b, double t) {
  // Clamping t lets callers pass positions slightly outside a gradient.
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return argb(m(ch_a(a), ch_a(b)), m(ch_r(a), ch_r(b)), m(ch_g(a), ch_g(b)), m(ch_b(a), ch_b(b)));
}
Argb lighten(Argb c, double t) {
  // Mixing with opaque white would raise the alpha too, so the original alpha is put back.
  return with_alpha(mix(c, 0xFFFFFFFF, t), ch_a(c));
}
Argb darken(Argb c, double t) {
  return with_alpha(mix(c, 0xFF000000, t), ch_a(c));
}

Canvas::Canvas(int w, int h, Argb fill) : w_(std::max(w, 0)), h_(std::max(h, 0)) {
  px_.assign(size_t(w_) * size_t(h_), fill);
}

void Canvas::blend(int x, int y, Argb c, double cov) {
  // Callers rely on this test to let shapes and pasted canvases hang over the edges.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  double sa = ch_a(c) / 255.0 * std::clamp(cov, 0.0, 1.0);
  if (sa <= 0) return;
  Argb& d = px_[size_t(y) * size_t(w_) + size_t(x)];
  double da = ch_a(d) / 255.0;
  double oa = sa + da * (1 - sa);
  if (oa <= 0) {
    d = 0;
    return;
  }
  // Colours are stored without their alpha multiplied in, so the weighted sum is divided by the
  // resulting alpha. White of alpha 128 over opaque black gives grey 128; over a transparent pixel
  // it stays white with alpha 128.
  auto ch = [&](int s, int dd) { return int(std::lround((s * sa + dd * da * (1 - sa)) / oa)); };
  d = argb(int(std::lround(oa * 255)), ch(ch_r(c), ch_r(d)), ch(ch_g(c), ch_g(d)),
           ch(ch_b(c), ch_b(d)));
}

void Canvas::fill(Argb c) {
  std::fill(px_.begin(), px_.end(), c);
}

void Canvas::shade(int x0, int y0, int x1, int y1, const std::function<double(double, double)>& cov,
                   Argb c) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_);
  y1 = std::min(y1, h_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Coordinates name pixel corners, so the centre of pixel 0 is at 0.5; the upper bounds x1
      // and y1 are exclusive.
      double k = cov(x + 0.5, y + 0.5);
      if (k > 0) blend(x, y, c, k);
    }
}

void Canvas::rect(double x, double y, double w, double h, Argb c) {
  shade(
      int(std::floor(x)), int(std::floor(y)), int(std::ceil(x + w)), int(std::ceil(y + h)),
      [&](double px, double py) {
        // The exact overlap of pixel and rectangle: a bar from x = 0.5 to 1.5 covers half of pixel
        // 0 and half of pixel 1.
        double cx = std::clamp(std::min(px + 0.5, x + w) - std::max(px - 0.5, x), 0.0, 1.0);
        double cy = std::clamp(std::min(py + 0.5, y + h) - std::max(py - 0.5, y), 0.0, 1.0);
        return cx * cy;
      },
      c);
}

// Signed distance to the outline, negative inside. The radius is limited to half the shorter side.
// Beyond the corner centres the hypot term measures the round corner; elsewhere the min term gives
// the nearer side: the centre of a 20 x 10 box with r = 3 gives -2 - 3 = -5.
double rrect_distance(double px, double py, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  double cx = x + w / 2, cy = y + h / 2;
  double qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
}

static double edge(double d) {
  return std::clamp(0.5 - d, 0.0, 1.0);
}

void Canvas::round_rect(double x, double y, double w, double h, double r, Argb c) {
  shade(
      int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2,
      [&](double px, double py) { return edge(rrect_distance(px, py, x, y, w, h, r)); }, c);
}

void Canvas::round_rect_grad(double x, double y, double w, double h, double r, Argb top,
                             Argb bottom) {
  for (int py = std::max(0, int(y) - 1); py < std::min(h_, int(y + h) + 2); ++py) {
    // shade takes a single colour, so the gradient has its own loop and mixes once a row; a height
    // of zero avoids the division.
    Argb c = mix(top, bottom, h > 0 ? (py + 0.5 - y) / h : 0);
    for (int px = std::max(0, int(x) - 1); px < std::min(w_, int(x + w) + 2); ++px) {
      double k = edge(rrect_distance(px + 0.5, py + 0.5, x, y, w, h, r));
      if (k > 0) blend(px, py, c, k);
    }
  }
}

void Canvas::round_rect_outline(double x, double y, double w, double h, double r, double thick,
                                Argb c) {
  shade(
      int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2,
      [&](double px, double py) {
        double d = rrect_distance(px, py, x, y, w, h, r);
        // Keeps the band between the outline and thick pixels inside it, so the stroke grows
        // inwards.
        return std::min(edge(d), edge(-d - thick));
      },
      c);
}

void Canvas::circle(double cx, double cy, double r, Argb c) {
  shade(
      int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2,
      [&](double px, double py) { return edge(std::hypot(px - cx, py - cy) - r); }, c);
}

void Canvas::ring(double cx, double cy, double r, double thick, Argb c) {
  shade(
      int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2,
      [&](double px, double py) {
        double d = std::hypot(px - cx, py - cy);
        // r is the outer radius; the thickness is taken from the inside.
        return std::min(edge(d - r), edge(r - thick - d));
      },
      c);
}

void Canvas::line(double x0, double y0, double x1, double y1, double thick, Argb c) {
  double minx = std::min(x0, x1) - thick, maxx = std::max(x0, x1) + thick;
  double miny = std::min(y0, y1) - thick, maxy = std::max(y0, y1) + thick;
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  shade(
      int(minx) - 1, int(miny) - 1, int(maxx) + 2, int(maxy) + 2,
      [&](double px, double py) {
        // The nearest point on the segment, with t clamped to its ends, which gives round caps; a
        // line of no length becomes a dot.
        double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0;
        double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
        return edge(d - thick / 2);
      },
      c);
}

static bool inside_poly(const std::vector<Pt>& p, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // Counts edges crossed to the right of the point; an odd number means inside. The test on y
    // also rules out level edges, so the division below cannot be by zero.
    if ((p[i].y > y) != (p[j].y > y) &&
        x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

void Canvas::polygon(const std::vector<Pt>& pts, Argb c) {
  if (pts.size() < 3) return;
  double minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
  for (const Pt& p : pts) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  // 4 x 4 samples a pixel: smooth enough edges for small icons.
  shade(
      int(minx) - 1, int(miny) - 1, int(maxx) + 2, int(maxy) + 2,
      [&](double px, double py) {
        int n = 0;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j)
            n += inside_poly(pts, px - 0.5 + (i + 0.5) / 4, py - 0.5 + (j + 0.5) / 4);
        // Half of the 16 samples inside gives a coverage of 0.5.
        return n / 16.0;
      },
      c);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, Argb c,
                  double rot_deg) {
  std::vector<Pt> p;
  for (int i = 0; i < points * 2; ++i) {
    // Outer and inner corners alternate at equal angles: 5 points make 10 corners, 36 degrees
    // apart. With y pointing down, a rotation of -90 puts the first point at the top.
    double a = (rot_deg + i * 180.0 / points) * M_PI / 180;
    double r = i % 2 ? inner : outer;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  polygon(p, c);
}

void Canvas::draw(const Canvas& src, int x, int y, int alpha) {
  for (int sy = 0; sy < src.h(); ++sy)
    for (int sx = 0; sx < src.w(); ++sx) {
      Argb c = src.at(sx, sy);
      // alpha scales the whole picture on top of the alpha of its own pixels.
      if (ch_a(c)) blend(x + sx, y + sy, c, alpha / 255.0);
    }
}

}  // namespace cubi
