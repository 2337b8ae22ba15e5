// The backdrops of the screens: four painted pictures and four tileable drifting overlays.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "look/art.h"
#include "look/art_util.h"

namespace cubi {

namespace {

// Tileable value noise of period `period` lattice cells.
double lattice(int x, int y, int period, uint32_t seed) {
  // In C++ % keeps the sign, so the second step brings negatives into range: with period 4, -1
  // becomes 3. Column 4 becomes column 0, which is what makes the noise repeat.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double value_noise(double x, double y, int period, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = x - xi, fy = y - yi;
  // This curve is flat at both ends, so neighbouring cells join without a crease; 0.25 becomes
  // about 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
  double c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

}  // namespace

Canvas ArtPainter::backdrop(int layer, int w, int h) const {
  Canvas c(w, h);
  layer = std::clamp(layer, 0, 7);
  if (layer < 4) {
    static const uint32_t top[4] = {0x0A1230, 0x26103A, 0x04303A, 0x2A0A08};
    static const uint32_t bottom[4] = {0x1F3C70, 0x6A1E4C, 0x0F6C6A, 0x5E1E0C};
    for (int y = 0; y < h; ++y) {
      // The first row gets the top colour and the last the bottom one. The max keeps a picture one
      // row high from dividing by zero.
      Argb col = mix(opaque(top[layer]), opaque(bottom[layer]), double(y) / std::max(1, h - 1));
      std::fill(c.pixels().begin() + long(y) * w, c.pixels().begin() + long(y + 1) * w, col);
    }
    // The seed depends only on the layer, so repainting a backdrop at the same size gives the same
    // random pattern.
    Lcg g(uint32_t(layer) * 977u + 13u);
    switch (layer) {
      case 0:  // night sky over a faint grid of cells
        for (int x = 0; x < w; x += 32) c.rect(x, 0, 1, h, 0x12FFFFFF);
        for (int y = 0; y < h; y += 32) c.rect(0, y, w, 1, 0x12FFFFFF);
        for (int i = 0; i < 90; ++i)
          c.circle(g.next() * w, g.next() * h, 0.6 + g.next() * 1.1,
                   with_alpha(0xFFFFFFFF, int(80 + g.next() * 150)));
        break;
      case 1:  // dusk with soft lights
        for (int i = 0; i < 26; ++i)
          c.circle(g.next() * w, g.next() * h, 14 + g.next() * 46,
                   with_alpha(i % 2 ? 0xFFFFB0D0 : 0xFFFFE0A0, int(10 + g.next() * 22)));
        break;
      case 2:  // deep water with rays of light
        for (int i = 0; i < 9; ++i) {
          // Rays may start up to a fifth of the width outside the picture on either side. Each
          // leans right by 0.35 of the height, so those from the left still cross the picture
          // lower down.
          double x = g.next() * w * 1.4 - w * 0.2, wd = 12 + g.next() * 40;
          c.polygon(
              {{x, 0}, {x + wd, 0}, {x + wd + h * 0.35, double(h)}, {x + h * 0.35, double(h)}},
              with_alpha(0xFFBFFFF4, int(8 + g.next() * 14)));
        }
        for (int i = 0; i < 40; ++i)
          c.ring(g.next() * w, g.next() * h, 2 + g.next() * 5, 1, 0x30FFFFFF);
        break;
      default:  // embers over a honeycomb
        // Odd rows shift by 14, half the 28 spacing, and both loops run past the edges so that
        // rings cut by the border are still drawn.
        for (int y = 0, row = 0; y < h + 28; y += 24, ++row)
          for (int x = (row % 2) * 14; x < w + 28; x += 28) c.ring(x, y, 12, 1.2, 0x16FFC080);
        for (int i = 0; i < 70; ++i)
          c.circle(g.next() * w, g.next() * h, 0.8 + g.next() * 1.8,
                   with_alpha(0xFFFFA040, int(60 + g.next() * 150)));
    }
    return c;
  }
  // Overlays: drifting smoke, tileable so it can scroll for ever.
  static const uint32_t tint[4] = {0xFFFFFF, 0xB8D8FF, 0xFFD8B0, 0xE0C0FF};
  static const int cells[4] = {4, 6, 3, 5};
  int k = layer - 4;
  uint32_t seed = uint32_t(layer) * 31u + 7u;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double v = 0, amp = 0.5, total = 0;
      int period = cells[k];
      for (int o = 0; o < 4; ++o) {
        // Period and sampling scale double together, so each octave completes exactly one period
        // across the picture and its right edge meets its left. With 4 cells the octaves use 4, 8,
        // 16 and 32.
        v += amp * value_noise(x * period / double(w), y * period / double(h), period, seed + o);
        total += amp;
        amp *= 0.5;
        period *= 2;
      }
      v /= total;
      // Noise below 0.45 is fully clear. A value of 0.7 gives 0.55 here, and squaring it yields an
      // alpha of 33 out of a possible 110.
      double a = std::clamp((v - 0.45) * 2.2, 0.0, 1.0);
      c.pixels()[size_t(y) * size_t(w) + size_t(x)] = with_alpha(tint[k], int(a * a * 110));
    }
  return c;
}

}  // namespace cubi
