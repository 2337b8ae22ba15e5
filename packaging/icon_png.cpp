// Paints the game's icon (the same picture as data/cubimora.svg) at one size into a PNG, for
// the icon theme's fixed-size folders. usage: icon_png SIZE FILE.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Paints by supersampling: shapes() lists rounded rectangles from back to front, sample() blends
// them with the dot and the arrow at one point, and main averages 64 such points for each pixel
// before writing the PNG. All geometry stays in 256-unit coordinates, so only main deals with the
// output size. Colours carry straight alpha, so both over() and main's average must weight them by
// it.
struct Rgba {
  double r, g, b, a;  // 0..1, straight alpha
};

Rgba hex(unsigned v, double a = 1) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a};
}
Rgba mix(Rgba p, Rgba q, double t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
          p.a + (q.a - p.a) * t};
}

// A rounded rectangle in the icon's 256 x 256 units, filled flat or with a top-to-bottom
// gradient over its own height (as the SVG's gradients, which span each shape's box).
struct RoundRect {
  double x, y, w, h, r;
  Rgba top, bottom;
  bool inside(double px, double py) const {
    if (px < x || py < y || px > x + w || py > y + h) return false;
    // Clamping finds the nearest point of the rectangle inset by r, so only the corners are
    // rounded. With the 256-unit background and r 48, (10, 10) clamps to (48, 48); 2888 exceeds
    // 2304, so it lies outside. Both w and h must be at least 2r, or the clamp bounds cross.
    double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
  }
  Rgba colour(double py) const { return mix(top, bottom, std::clamp((py - y) / h, 0.0, 1.0)); }
};

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  // Clamping t to the segment gives a stroke its round ends. The two end points must differ, or
  // this divides zero by zero.
  double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

void over(Rgba& dst, Rgba src) {
  double a = src.a + dst.a * (1 - src.a);
  // With both layers fully transparent, the division by a below would be 0/0.
  if (a <= 0) {
    dst = {0, 0, 0, 0};
    return;
  }
  auto ch = [&](double s, double d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  dst = {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

std::vector<RoundRect> shapes() {
  std::vector<RoundRect> s;
  s.push_back({0, 0, 256, 256, 48, hex(0x14141C), hex(0x14141C)});
  auto block = [&](double x, double y, Rgba top, Rgba bottom) {
    // Each block is a translucent dark rim, a body inset by 3 and a gloss over its upper part; the
    // push order is the paint order.
    s.push_back({x, y, 72, 72, 13, hex(0, 0.55), hex(0, 0.55)});
    s.push_back({x + 3, y + 3, 66, 66, 11, top, bottom});
    s.push_back({x + 7, y + 7, 58, 28, 8, hex(0xFFFFFF, 0.5), hex(0xFFFFFF, 0.05)});
  };
  for (double x : {16.0, 92.0, 168.0}) block(x, 150, hex(0xF06A6A), hex(0xAE2020));
  block(92, 34, hex(0x6AD47E), hex(0x238F3A));
  return s;
}

Rgba sample(const std::vector<RoundRect>& s, double x, double y) {
  Rgba c{0, 0, 0, 0};
  for (const RoundRect& r : s)
    if (r.inside(x, y)) over(c, r.colour(y));
  if (std::hypot(x - 128, y - 70) <= 14) over(c, hex(0xFFFFFF));
  // The arrow: a stem and a head, 6 units wide with round ends.
  const double arrow[3][4] = {{128, 112, 128, 134}, {118, 124, 128, 136}, {128, 136, 138, 124}};
  for (const auto& a : arrow)
    if (segment_distance(x, y, a[0], a[1], a[2], a[3]) <= 3) {
      over(c, hex(0xF2B632));
      break;
    }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so that ends in the usage message too.
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: icon_png SIZE(8..1024) FILE.png\n");
    return 2;
  }
  const std::vector<RoundRect> s = shapes();
  const int k = 8;  // samples per pixel side
  std::vector<unsigned char> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
          // Samples sit at the centres of the 8 x 8 sub-cells: at size 32, the first is (0 +
          // 0.0625) * 8 = 0.5 units from the edge.
          Rgba c =
              sample(s, (x + (i + 0.5) / k) * 256.0 / size, (y + (j + 0.5) / k) * 256.0 / size);
          // Weighting by alpha keeps transparent samples from darkening the rounded edges.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      unsigned char* p = &px[(size_t(y) * size + x) * 4];
      auto byte = [](double v) {
        return (unsigned char)std::lround(std::clamp(v, 0.0, 1.0) * 255);
      };
      // Dividing by the summed alpha restores straight colour: 32 opaque samples of 64 keep their
      // full colour, with alpha 128.
      p[0] = a > 0 ? byte(r / a) : 0;
      p[1] = a > 0 ? byte(g / a) : 0;
      p[2] = a > 0 ? byte(b / a) : 0;
      p[3] = byte(a / (k * k));
    }
  if (!stbi_write_png(argv[2], size, size, 4, px.data(), size * 4)) {
    std::fprintf(stderr, "icon_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
