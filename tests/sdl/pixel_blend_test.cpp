// Our own blend of pictures over pixels against SDL's blitter: exactly its pixels, at every
// alpha, width and clip, so a picture we blend ourselves looks as SDL's renderer draws it.
#include "sdl/pixel_blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "runtime/rng.h"

namespace cubi {
namespace {

uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                     size_t(y) * size_t(s->pitch));
}

// Pictures of random pixels, alphas often at the ends (clear, opaque, a step from them) where
// the blitter takes other ways, blitted by SDL at an offset (clipped by either edge) and blended
// by ours row by row: widths under, at and past four pixels, odd starts; untinted, and tinted
// by a colour, by an alpha, by both, to black (a text's shadow) and to nothing.
TEST(PixelBlend, RowsAreSdlsBlitPixelForPixel) {
  struct Case {
    int w, h;       // the picture
    int x, y;       // where it goes on the 300 x 200 surface, maybe partly off it
    uint32_t tint;  // 0xAARRGGBB, all ones for none
  } cases[] = {{1, 1, 5, 5, 0xFFFFFFFF},         {2, 3, 0, 0, 0xFFFFFFFF},
               {3, 2, 299, 7, 0xFFFFFFFF},       {4, 4, 1, 1, 0xFFFFFFFF},
               {5, 9, 17, 3, 0xFFFFFFFF},        {7, 7, -3, -2, 0xFFFFFFFF},
               {8, 1, 292, 199, 0xFFFFFFFF},     {33, 20, 101, 40, 0xFFFFFFFF},
               {256, 256, -91, -17, 0xFFFFFFFF}, {256, 256, 120, 60, 0xFFFFFFFF},
               {300, 200, 0, 0, 0xFFFFFFFF},     {3, 5, 1, 2, 0xFF3080C0},
               {37, 21, -5, 190, 0xFFFF8000},    {256, 200, 50, 0, 0x80FFFFFF},
               {64, 64, 10, 10, 0x01FFFFFF},     {120, 90, 200, 150, 0x96000000},
               {90, 33, 7, 3, 0x5A40A0FF},       {300, 200, 0, 0, 0x00FFFFFF},
               {17, 13, 280, -4, 0xFFFFFFFE}};
  static const uint32_t ends[] = {0, 1, 254, 255};
  Rng pick(21);
  SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(theirs && mine);
  for (const Case& c : cases) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(pic);
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(pic, Uint8(c.tint >> 16), Uint8(c.tint >> 8), Uint8(c.tint));
    SDL_SetSurfaceAlphaMod(pic, Uint8(c.tint >> 24));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const uint32_t a = pick.chance(2) ? ends[pick.below(4)] : uint32_t(pick.below(256));
        row(pic, y)[x] = a << 24 | uint32_t(pick.below(1 << 24));
      }
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x)
        row(theirs, y)[x] = row(mine, y)[x] =
            uint32_t(pick.below(1 << 16)) << 16 | uint32_t(pick.below(1 << 16));
    SDL_Rect at{c.x, c.y, c.w, c.h};
    ASSERT_EQ(SDL_BlitSurface(pic, nullptr, theirs, &at), 0) << SDL_GetError();
    const int x0 = std::max(c.x, 0), x1 = std::min(c.x + c.w, 300);
    for (int y = std::max(c.y, 0); y < std::min(c.y + c.h, 200); ++y) {
      uint32_t* d = row(mine, y) + x0;
      const uint32_t* s = row(pic, y - c.y) + (x0 - c.x);
      if (c.tint == 0xFFFFFFFF)
        blend_row(d, s, x1 - x0);
      else
        tint_row(d, s, x1 - x0, c.tint);
    }
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x)
        if (row(mine, y)[x] != row(theirs, y)[x] && ++wrong <= 3)
          ADD_FAILURE() << std::hex << c.tint << std::dec << " " << c.w << "x" << c.h << " at "
                        << c.x << "," << c.y << ": pixel " << x << "," << y << std::hex << " ours "
                        << row(mine, y)[x] << ", SDL's " << row(theirs, y)[x];
    EXPECT_EQ(wrong, 0) << std::hex << c.tint << std::dec << " " << c.w << "x" << c.h << " at "
                        << c.x << "," << c.y;
    SDL_FreeSurface(pic);
  }
  SDL_FreeSurface(theirs);
  SDL_FreeSurface(mine);
  // The game's own check of the same, which decides whether our blend is used at all.
  EXPECT_TRUE(sdl_blends_alike());
}

// Tinted, every byte of the picture against every byte of the tint: the tint's alpha, red,
// green and blue each run over all 256 values (256 tints), and the picture's pixel
// (x, y) has alpha x and colours y, 255 - y and x ^ y, over random pixels.
TEST(PixelBlend, TintedRowsAreSdlsForEveryByte) {
  Rng pick(22);
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(pic && theirs && mine);
  SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      row(pic, int(y))[x] = x << 24 | y << 16 | (255 - y) << 8 | (x ^ y);
  int wrong = 0;
  for (uint32_t t = 0; t < 256 && wrong == 0; ++t) {
    const uint32_t tint = t << 24 | ((t * 7 + 3) & 255) << 16 | (255 - t) << 8 | (t ^ 0x5A);
    SDL_SetSurfaceColorMod(pic, Uint8(tint >> 16), Uint8(tint >> 8), Uint8(tint));
    SDL_SetSurfaceAlphaMod(pic, Uint8(tint >> 24));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        row(theirs, y)[x] = row(mine, y)[x] =
            uint32_t(pick.below(1 << 16)) << 16 | uint32_t(pick.below(1 << 16));
    ASSERT_EQ(SDL_BlitSurface(pic, nullptr, theirs, nullptr), 0) << SDL_GetError();
    for (int y = 0; y < 256; ++y) tint_row(row(mine, y), row(pic, y), 256, tint);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (row(mine, y)[x] != row(theirs, y)[x] && ++wrong <= 3)
          ADD_FAILURE() << std::hex << "tint " << tint << ", picture " << row(pic, y)[x]
                        << ": ours " << row(mine, y)[x] << ", SDL's " << row(theirs, y)[x];
  }
  EXPECT_EQ(wrong, 0);
  SDL_FreeSurface(pic);
  SDL_FreeSurface(theirs);
  SDL_FreeSurface(mine);
}

}  // namespace
}  // namespace cubi
