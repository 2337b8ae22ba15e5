// Pictures blended over pixels on the processor, exactly as SDL's software blitter blends them,
// so that a picture made without SDL's renderer is the one SDL's renderer would have drawn.
#pragma once

#include <cstdint>

namespace cubi {

// One straight-alpha ARGB pixel `s` over `d`, as SDL_BlitSurface blends an ARGB8888 surface
// with SDL_BLENDMODE_BLEND over an ARGB8888 one: left alone where `s` is clear, replaced where
// it is opaque, and in between each byte (alpha too) truncated apart, source then destination.
inline uint32_t blend_pixel(uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
    const uint32_t weight = shift == 24 ? 255 : a;  // alpha keeps 255/256 of the source's
    out |= (((sc * weight) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
  }
  return out;
}

// A row of `n` pixels of `src` blended over `dst` by blend_pixel (four at a time where the
// processor can).
void blend_row(uint32_t* dst, const uint32_t* src, int n);

// One pixel `s` tinted by `tint` (0xAARRGGBB: each of its bytes scales the pixel's, the alpha
// too) and blended over `d`, as SDL blends a surface with a colour or alpha modulation (its
// generic blitter): each byte scaled and divided by 255 in turn, the colours by the scaled
// alpha, then the rest of the destination's added. Only for a tint other than 0xFFFFFFFF:
// an untinted picture goes through blend_pixel's way.
inline uint32_t tint_pixel(uint32_t d, uint32_t s, uint32_t tint) {
  const uint32_t a = (s >> 24) * (tint >> 24) / 255, rest = 255 - a;
  uint32_t out = (a + rest * (d >> 24) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((s >> shift) & 255) * ((tint >> shift) & 255) / 255 * a / 255;
    out |= (c + rest * ((d >> shift) & 255) / 255) << shift;
  }
  return out;
}

// A row of `n` pixels of `src` tinted and blended over `dst` by tint_pixel (four at a time
// where the processor can).
void tint_row(uint32_t* dst, const uint32_t* src, int n, uint32_t tint);

// Whether this SDL blends as blend_pixel and tint_pixel do, tried once on a table of pixels:
// another build of SDL may round otherwise, and then its own blitter is left to draw.
bool sdl_blends_alike();

}  // namespace cubi
