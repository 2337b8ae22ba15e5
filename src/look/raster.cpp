// A software rasteriser of composed frames: stretched, tinted, blended pictures and
// rectangles, the way SDL's software renderer draws them.
#include "look/raster.h"

#include <algorithm>

#include "runtime/types.h"

namespace cubi {

namespace {

// One source pixel (straight alpha) onto one destination pixel, as SDL's blitters do it:
// the tint and alpha modulate, then the colour is premultiplied and blended.
inline void put(Argb& d, Argb s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, Blend b) {
  uint32_t sa = (s >> 24) * ma / 255;
  uint32_t sr = ((s >> 16) & 255) * mr / 255, sg = ((s >> 8) & 255) * mg / 255,
           sb = (s & 255) * mb / 255;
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
  if (b == Blend::Add) {
    dr = std::min(255u, dr + sr);
    dg = std::min(255u, dg + sg);
    db = std::min(255u, db + sb);
  } else {
    dr = sr + (255 - sa) * dr / 255;
    dg = sg + (255 - sa) * dg / 255;
    db = sb + (255 - sa) * db / 255;
    da = sa + (255 - sa) * da / 255;
  }
  d = (da << 24) | (dr << 16) | (dg << 8) | db;
}

void fill(Canvas& screen, int x0, int y0, int w, int h, const DrawOp& op) {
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
  if (op.type == DrawOp::Fill) {
    fill(screen, x, y, std::max(w, 1), std::max(h, 1), op);
    return;
  }
  if (op.type == DrawOp::Outline) {
    w = std::max(w, 1);
    h = std::max(h, 1);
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
  // Nearest source pixel, stepped in 16.16 fixed point from half a step in.
  const uint32_t incx = (uint32_t(src.w()) << 16) / uint32_t(w);
  const uint32_t incy = (uint32_t(src.h()) << 16) / uint32_t(h);
  int x0 = std::max(0, x), x1 = std::min(screen.w(), x + w);
  int y0 = std::max(0, y), y1 = std::min(screen.h(), y + h);
  for (int dy = y0; dy < y1; ++dy) {
    int sy = int((incy / 2 + uint32_t(dy - y) * incy) >> 16);
    sy = std::min(sy, src.h() - 1);
    if (op.flip_y) sy = src.h() - 1 - sy;
    const Argb* srow = src.pixels().data() + size_t(sy) * size_t(src.w());
    Argb* drow = screen.pixels().data() + size_t(dy) * size_t(screen.w());
    for (int dx = x0; dx < x1; ++dx) {
      int sx = int((incx / 2 + uint32_t(dx - x) * incx) >> 16);
      sx = std::min(sx, src.w() - 1);
      if (op.flip_x) sx = src.w() - 1 - sx;
      put(drow[dx], srow[sx], mr, mg, mb, op.alpha, op.blend);
    }
  }
}

void rasterise(const Frame& f, Canvas& screen) {
  const int k = std::max(1, f.detail);
  const int w = int(kScreenW) * k, h = int(kScreenH) * k;
  if (screen.w() != w || screen.h() != h) screen = Canvas(w, h);
  screen.fill(0xFF000000u | f.background);
  for (const DrawOp& op : f.backdrop) raster_op(op, k, screen);
  for (const DrawOp& op : f.items) raster_op(op, k, screen);
}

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
