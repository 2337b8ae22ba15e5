// Drawing and showing only what changed: the boxes found are where the change is, and the
// window gets the very pixels a whole-window stretch gives.
#include "look/damage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runtime/rng.h"
#include "sdl/window_picture.h"

namespace cubi {
namespace {

DrawOp rect_op(float x, float y, float w, float h, uint32_t rgb) {
  DrawOp op;
  op.type = DrawOp::Fill;
  op.x = x;
  op.y = y;
  op.w = w;
  op.h = h;
  op.rgb = rgb;
  return op;
}

int covered(const std::vector<Box>& boxes, int x, int y) {
  int n = 0;
  for (const Box& b : boxes) n += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
  return n;
}

// The boxes hold what changed, gone or new, and little else; a stretched picture is never cut.
TEST(FrameDamageTest, BoxesHoldTheChangesAndCutNoStretchedPicture) {
  FrameDamage d(416, 672, [](const DrawOp& op) { return op.rgb == 0x123456; });
  Frame f;
  for (int i = 0; i < 30; ++i) f.items.push_back(rect_op(float(i * 13), float(i * 20), 10, 10, 1));
  EXPECT_EQ(d.update(f, false).size(), 1u);  // the first frame: everything
  EXPECT_TRUE(d.update(f, false).empty());   // the same again: nothing

  Frame g = f;
  g.items.erase(g.items.begin() + 5);                                // gone
  g.items.insert(g.items.begin() + 20, rect_op(300, 600, 8, 8, 2));  // new, in the middle
  g.items[25].x += 0.5f;                                             // moved
  std::vector<Box> b = d.update(g, false);
  ASSERT_FALSE(b.empty());
  EXPECT_GE(covered(b, 5 * 13 + 5, 5 * 20 + 5), 1);
  EXPECT_GE(covered(b, 304, 604), 1);
  EXPECT_GE(covered(b, int(g.items[25].x) + 5, int(g.items[25].y) + 5), 1);
  // The ops that stayed are not drawn again.
  EXPECT_EQ(covered(b, 10 * 13 + 5, 10 * 20 + 5), 0);
  EXPECT_EQ(covered(b, 2 * 13 + 5, 2 * 20 + 5), 0);

  // A stretched picture over a small change: the change's box grows to hold it.
  Frame h = g;
  h.items.push_back(rect_op(100, 300, 120, 90, 0x123456));
  d.update(h, false);
  Frame k = h;
  k.items.push_back(rect_op(150, 350, 4, 4, 3));
  b = d.update(k, false);
  const Box big = op_box(h.items.back());
  bool held = false;
  for (const Box& x : b) {
    EXPECT_TRUE(!x.meets(big) || x.holds(big)) << x.x0 << "," << x.y0 << " " << x.x1 << "," << x.y1;
    held = held || x.holds(big);
  }
  EXPECT_TRUE(held);
  // A new backdrop, or a forced frame, is the whole screen.
  Frame m = k;
  m.overlay_key = 77;
  EXPECT_EQ(d.update(m, false), std::vector<Box>{(Box{0, 0, 416, 672})});
  EXPECT_EQ(d.update(m, true), std::vector<Box>{(Box{0, 0, 416, 672})});
}

// The old way of showing the screen: SDL's software renderer clears the window black and
// stretches the screen's texture over the viewport.
SDL_Surface* shown_by_sdl(SDL_Surface* screen, int ww, int wh, const Viewport& v) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     screen->w, screen->h);
  SDL_UpdateTexture(t, nullptr, screen->pixels, screen->pitch);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_Rect dst{v.x, v.y, v.w, v.h};
  SDL_RenderCopy(r, t, nullptr, &dst);
  SDL_RenderFlush(r);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  return out;
}

bool same_pixels(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const Uint32 p =
          static_cast<Uint32*>(a->pixels)[size_t(y) * size_t(a->pitch / 4) + size_t(x)];
      const Uint32 q =
          static_cast<Uint32*>(b->pixels)[size_t(y) * size_t(b->pitch / 4) + size_t(x)];
      if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
        ADD_FAILURE() << "window pixel " << x << "," << y << std::hex << ": " << p << " against "
                      << q;
        return false;
      }
    }
  return true;
}

// At the default window, three times the screen, smaller than it and a pixel off: the window's
// pixels are SDL's, whole or a box at a time, translucent screen pixels too.
TEST(WindowPictureTest, ShowsWhatSdlsStretchShows) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 416, 672, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(screen);
  Rng pick(8);
  auto scribble = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        static_cast<Uint32*>(screen->pixels)[size_t(y) * size_t(screen->pitch / 4) + size_t(x)] =
            uint32_t(pick.below(1 << 24)) |
            (pick.below(4) ? 0xFF000000u : uint32_t(pick.below(256)) << 24);
  };
  struct Size {
    int w, h;
  } sizes[] = {{604, 976}, {1248, 2016}, {300, 500}, {417, 673}, {900, 700}};
  for (const Size& sz : sizes) {
    scribble(0, 0, 416, 672);
    const Viewport v = fit_viewport(sz.w, sz.h);
    WindowPicture pic;
    SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, sz.w, sz.h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(mine, nullptr, 0x00FF00);  // the bars must be painted
    std::vector<SDL_Rect> written;
    pic.copy(screen, mine, v, {}, true, written);
    SDL_Surface* theirs = shown_by_sdl(screen, sz.w, sz.h, v);
    EXPECT_TRUE(same_pixels(mine, theirs)) << sz.w << "x" << sz.h << " whole";
    SDL_FreeSurface(theirs);
    // Two boxes change; only they are copied, and the window is SDL's picture again.
    const std::vector<Box> boxes{{10, 20, 60, 33}, {200, 400, 416, 672}};
    for (const Box& b : boxes) scribble(b.x0, b.y0, b.x1, b.y1);
    pic.copy(screen, mine, v, boxes, false, written);
    EXPECT_EQ(written.size(), 2u);
    for (const SDL_Rect& r : written) {
      EXPECT_GE(r.x, v.x);
      EXPECT_LE(r.x + r.w, v.x + v.w);
    }
    theirs = shown_by_sdl(screen, sz.w, sz.h, v);
    EXPECT_TRUE(same_pixels(mine, theirs)) << sz.w << "x" << sz.h << " boxes";
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(mine);
  }
  SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace cubi
