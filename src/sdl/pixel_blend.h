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

// Whether this SDL blends as blend_pixel does, tried once on a table of pixels: another
// build of SDL may round otherwise, and then its own blitter is left to draw.
bool sdl_blends_alike();

}  // namespace cubi
