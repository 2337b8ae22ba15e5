// A software rasteriser of composed frames: stretched (smoothly), tinted, blended pictures and
// rectangles, the way SDL's renderer draws them.
#include "look/raster.h"

#include <algorithm>
#include <cmath>

#include "runtime/types.h"

namespace cubi {

namespace {

// One source pixel (straight alpha) onto one destination pixel, as SDL's blitters do it:
// the tint and alpha modulate, then the colour is premultiplied and blended.
inline void put(Argb& d, Argb s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, Blend b) {
  // Products are divided by 255 and cut down, so a factor of 255 changes nothing and 128 by 128
  // gives 64.
  uint32_t sa = (s >> 24) * ma / 255;
  uint32_t sr = ((s >> 16) & 255) * mr / 255, sg = ((s >> 8) & 255) * mg / 255,
           sb = (s & 255) * mb / 255;
  // Stands before the test for zero alpha: Replace writes fully transparent pixels too, and keeps
  // the colour straight, not premultiplied.
  if (b == Blend::Replace) {
    d = (sa << 24) | (sr << 16) | (sg << 8) | sb;
    return;
  }
  if (sa == 0) return;
  if (sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
  // Adding stops at 255 per channel, so no carry reaches the neighbouring one, and the
  // destination's alpha stays as it was.
  if (b == Blend::Add) {
    dr = std::min(255u, dr + sr);
    dg = std::min(255u, dg + sg);
    db = std::min(255u, db + sb);
  } else {
    // White at alpha 128 over opaque black gives 128 + 127 * 0 / 255 = 128 per colour and 128 +
    // 127 = 255 for alpha. The premultiplied colour is at most sa, so no sum passes 255.
    dr = sr + (255 - sa) * dr / 255;
    dg = sg + (255 - sa) * dg / 255;
    db = sb + (255 - sa) * db / 255;
    da = sa + (255 - sa) * da / 255;
  }
  d = (da << 24) | (dr << 16) | (dg << 8) | db;
}

void fill(Canvas& screen, int x0, int y0, int w, int h, const DrawOp& op) {
  // The far edges come from the unclipped corner, so this must precede the clamping below: x0 = -3
  // with w = 10 fills columns 0 to 6, not 0 to 9.
  int x1 = std::min(screen.w(), x0 + w), y1 = std::min(screen.h(), y0 + h);
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  const Argb colour = 0xFF000000u | op.rgb;
  for (int y = y0; y < y1; ++y) {
    Argb* row = screen.pixels().data() + size_t(y) * size_t(screen.w());
    for (int x = x0; x < x1; ++x) put(row[x], colour, 255, 255, 255, op.alpha, op.blend);
  }
}

}  // namespace

void raster_op(const DrawOp& op, int detail, Canvas& screen) {
  const float k = float(detail);
  // Whole device pixels, cut towards zero, as SDL's software renderer places them.
  int x = int(op.x * k), y = int(op.y * k), w = int(op.w * k), h = int(op.h * k);
  // A rectangle thinner than a device pixel still shows as one pixel, while a picture cut to zero
  // size is skipped further down.
  if (op.type == DrawOp::Fill) {
    fill(screen, x, y, std::max(w, 1), std::max(h, 1), op);
    return;
  }
  if (op.type == DrawOp::Outline) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // One logical pixel is `detail` device pixels thick; the bottom and right strips start t
    // before the far edge.
    int t = std::max(1, detail);
    fill(screen, x, y, w, t, op);
    fill(screen, x, y + h - t, w, t, op);
    fill(screen, x, y, t, h, op);
    fill(screen, x + w - t, y, t, h, op);
    return;
  }
  if (!op.image || w <= 0 || h <= 0) return;
  const Canvas& src = op.image->pixels;
  if (src.w() <= 0 || src.h() <= 0) return;
  const uint32_t mr = (op.rgb >> 16) & 255, mg = (op.rgb >> 8) & 255, mb = op.rgb & 255;
  int x0 = std::max(0, x), x1 = std::min(screen.w(), x + w);
  int y0 = std::max(0, y), y1 = std::min(screen.h(), y + h);
  // At equal size pixels are copied one to one without interpolation. Clipping bounds dx and dy
  // but the source index counts from the unclipped x and y, so a picture partly off screen keeps
  // its place.
  if (w == src.w() && h == src.h()) {
    for (int dy = y0; dy < y1; ++dy) {
      int sy = op.flip_y ? src.h() - 1 - (dy - y) : dy - y;
      const Argb* srow = src.pixels().data() + size_t(sy) * size_t(src.w());
      Argb* drow = screen.pixels().data() + size_t(dy) * size_t(screen.w());
      for (int dx = x0; dx < x1; ++dx) {
        int sx = op.flip_x ? src.w() - 1 - (dx - x) : dx - x;
        put(drow[dx], srow[sx], mr, mg, mb, op.alpha, op.blend);
      }
    }
    return;
  }
  // Stretched: each channel interpolated between the four nearest source pixels, as a
  // renderer with smooth scaling does.
  const double fx = double(src.w()) / w, fy = double(src.h()) / h;
  for (int dy = y0; dy < y1; ++dy) {
    // The halves line up pixel centres: 2 source rows over 4 give -0.25, 0.25, 0.75 and 1.25, and
    // the clamp makes the outer two 0 and 1, so no row outside the source is read.
    double v = std::clamp((dy - y + 0.5) * fy - 0.5, 0.0, double(src.h() - 1));
    int sy0 = int(v), sy1 = std::min(sy0 + 1, src.h() - 1);
    double ty = v - sy0;
    // Mirrors both rows after the weight is taken, so ty still belongs to sy1, which now lies
    // above sy0.
    if (op.flip_y) sy0 = src.h() - 1 - sy0, sy1 = src.h() - 1 - sy1;
    Argb* drow = screen.pixels().data() + size_t(dy) * size_t(screen.w());
    for (int dx = x0; dx < x1; ++dx) {
      double u = std::clamp((dx - x + 0.5) * fx - 0.5, 0.0, double(src.w() - 1));
      int sx0 = int(u), sx1 = std::min(sx0 + 1, src.w() - 1);
      double tx = u - sx0;
      if (op.flip_x) sx0 = src.w() - 1 - sx0, sx1 = src.w() - 1 - sx1;
      Argb a = src.at(sx0, sy0), b = src.at(sx1, sy0), c = src.at(sx0, sy1), d = src.at(sx1, sy1);
      Argb p = 0;
      for (int sh = 0; sh < 32; sh += 8) {
        double top = ((a >> sh) & 255) * (1 - tx) + ((b >> sh) & 255) * tx;
        double bottom = ((c >> sh) & 255) * (1 - tx) + ((d >> sh) & 255) * tx;
        // The weights add up to 1, so the rounded value stays within 255 and cannot spill into the
        // next channel.
        p |= Argb(std::lround(top * (1 - ty) + bottom * ty)) << sh;
      }
      put(drow[dx], p, mr, mg, mb, op.alpha, op.blend);
    }
  }
}

void rasterise(const Frame& f, Canvas& screen) {
  const int k = std::max(1, f.detail);
  const int w = int(kScreenW) * k, h = int(kScreenH) * k;
  // The canvas is replaced only when its size differs, so a caller can pass the same one for every
  // frame.
  if (screen.w() != w || screen.h() != h) screen = Canvas(w, h);
  screen.fill(0xFF000000u | f.background);
  for (const DrawOp& op : f.backdrop) raster_op(op, k, screen);
  for (const DrawOp& op : f.overlay) raster_op(op, k, screen);
  for (const DrawOp& op : f.items) raster_op(op, k, screen);
}

// Shifts rather than a memory copy fix the byte order on any machine: 0x80112233 becomes 11 22 33
// 80. Alpha stays last and the colour is not rescaled by it.
void to_rgba(const Canvas& c, std::vector<uint8_t>& out) {
  out.resize(c.pixels().size() * 4);
  uint8_t* o = out.data();
  for (Argb p : c.pixels()) {
    *o++ = uint8_t(p >> 16);
    *o++ = uint8_t(p >> 8);
    *o++ = uint8_t(p);
    *o++ = uint8_t(p >> 24);
  }
}

}  // namespace cubi
