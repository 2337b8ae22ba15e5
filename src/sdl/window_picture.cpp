// Scales boxes of the logical screen into the window's surface, pixel for pixel as SDL would.
#include "sdl/window_picture.h"

#include <algorithm>
#include <cstring>

namespace cubi {

namespace {

// SDL's nearest-pixel stretch: 16.16 fixed-point steps from the middle of the first step.
void stretch_table(int src, int dst, std::vector<int>& at, std::vector<int>& first) {
  at.resize(size_t(dst));
  const uint32_t inc = uint32_t((uint64_t(uint32_t(src)) << 16) / uint32_t(dst));
  uint32_t pos = inc / 2;
  for (int i = 0; i < dst; ++i, pos += inc) at[size_t(i)] = std::min(src - 1, int(pos >> 16));
  first.assign(size_t(src) + 1, dst);
  for (int i = dst - 1; i >= 0; --i)
    for (int s = at[size_t(i)]; s >= 0 && first[size_t(s)] > i; --s) first[size_t(s)] = i;
}

// A screen pixel in the window: its colour as it is (the screen texture was never blended
// over the window), the window's alpha byte, if it has one, opaque.
inline uint32_t shown(uint32_t p, uint32_t opaque) {
  return (p & 0xFFFFFFu) | opaque;
}

// A row widened from the screen's columns: each pixel written `M` times (the most any column
// takes) and the pen moved on by as many as it really takes, the next pixel writing over the
// rest. Cheaper than looking up every window column's screen column, and the same pixels.
template <int M>
void spread(uint32_t* d, const uint32_t* s, const uint8_t* reps, int n, uint32_t opaque) {
  for (int k = 0; k + 1 < n; ++k) {
    const uint32_t p = shown(s[k], opaque);
    for (int m = 0; m < M; ++m) d[m] = p;
    d += reps[k];
  }
  const uint32_t p = shown(s[n - 1], opaque);
  for (int m = 0; m < reps[n - 1]; ++m) d[m] = p;
}

}  // namespace

bool WindowPicture::takes(const SDL_Surface* out) {
  const SDL_PixelFormat* f = out ? out->format : nullptr;
  return f && f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
         f->Bmask == 0xFF;
}

void WindowPicture::tables(int sw, int sh, const Viewport& v) {
  if (sw == sw_ && sh == sh_ && v.x == v_.x && v.y == v_.y && v.w == v_.w && v.h == v_.h) return;
  sw_ = sw;
  sh_ = sh;
  v_ = v;
  stretch_table(sw, v.w, col_, first_col_);
  stretch_table(sh, v.h, row_, first_row_);
  // Each screen column's run of window columns; spreading a row whole takes every column
  // being shown at least once, and no column more than twice as often as another (so writing
  // the longest run never reaches past the next two columns' runs).
  reps_.assign(size_t(sw), 0);
  int least = v.w, most = 0;
  for (int c = 0; c < sw; ++c) {
    const int n = first_col_[size_t(c) + 1] - first_col_[size_t(c)];
    reps_[size_t(c)] = uint8_t(std::min(n, 255));
    least = std::min(least, n);
    most = std::max(most, n);
  }
  spread_ = least >= 1 && most <= 2 * least && most <= 4 ? most : 0;
}

void WindowPicture::copy(SDL_Surface* screen, SDL_Surface* out, const Viewport& v,
                         const std::vector<Box>& boxes, bool whole,
                         std::vector<SDL_Rect>& written) {
  written.clear();
  if (!screen || !out || v.w <= 0 || v.h <= 0 || screen->w <= 0 || screen->h <= 0) return;
  tables(screen->w, screen->h, v);
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return;
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    return;
  }
  const auto* src = static_cast<const uint8_t*>(screen->pixels);
  auto* dst = static_cast<uint8_t*>(out->pixels);
  const uint32_t opaque = out->format->Amask;
  const Box all{0, 0, screen->w, screen->h};
  const std::vector<Box> one{all};
  for (const Box& b0 : whole ? one : boxes) {
    const Box b{std::max(0, b0.x0), std::max(0, b0.y0), std::min(screen->w, b0.x1),
                std::min(screen->h, b0.y1)};
    if (b.empty()) continue;
    const int i0 = first_col_[size_t(b.x0)], i1 = first_col_[size_t(b.x1)];
    const int j0 = first_row_[size_t(b.y0)], j1 = first_row_[size_t(b.y1)];
    if (i1 <= i0 || j1 <= j0) continue;
    // Clipped to the window too, should it be smaller than the viewport for a moment.
    const int x0 = std::max(i0, -v.x), x1 = std::min(i1, out->w - v.x);
    const int y0 = std::max(j0, -v.y), y1 = std::min(j1, out->h - v.y);
    if (x1 <= x0 || y1 <= y0) continue;
    const size_t n = size_t(x1 - x0) * 4;
    for (int j = y0; j < y1; ++j) {
      auto* d = reinterpret_cast<uint32_t*>(dst + size_t(v.y + j) * size_t(out->pitch)) + v.x;
      if (j > y0 && row_[size_t(j)] == row_[size_t(j - 1)]) {
        std::memcpy(d + x0, reinterpret_cast<const uint8_t*>(d + x0) - out->pitch, n);
        continue;
      }
      const auto* s =
          reinterpret_cast<const uint32_t*>(src + size_t(row_[size_t(j)]) * size_t(screen->pitch));
      if (x0 == i0 && x1 == i1 && spread_ > 0) {
        const int n = b.x1 - b.x0;
        const uint8_t* r = reps_.data() + b.x0;
        switch (spread_) {
          case 1: spread<1>(d + x0, s + b.x0, r, n, opaque); break;
          case 2: spread<2>(d + x0, s + b.x0, r, n, opaque); break;
          case 3: spread<3>(d + x0, s + b.x0, r, n, opaque); break;
          default: spread<4>(d + x0, s + b.x0, r, n, opaque); break;
        }
        continue;
      }
      for (int i = x0; i < x1; ++i) d[i] = shown(s[col_[size_t(i)]], opaque);
    }
    written.push_back({v.x + x0, v.y + y0, x1 - x0, y1 - y0});
  }
  if (whole) {
    // The bars: above, below, left and right of the viewport.
    const SDL_Rect bars[] = {{0, 0, out->w, v.y},
                             {0, v.y + v.h, out->w, out->h - v.y - v.h},
                             {0, v.y, v.x, v.h},
                             {v.x + v.w, v.y, out->w - v.x - v.w, v.h}};
    for (const SDL_Rect& r : bars) {
      const int x0 = std::max(0, r.x), x1 = std::min(out->w, r.x + r.w);
      const int y0 = std::max(0, r.y), y1 = std::min(out->h, r.y + r.h);
      for (int y = y0; y < y1 && x1 > x0; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(out->pitch));
        std::fill(d + x0, d + x1, opaque);
      }
    }
    written.assign(1, SDL_Rect{0, 0, out->w, out->h});
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
}

}  // namespace cubi
