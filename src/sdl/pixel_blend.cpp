// A row blended as SDL's blitter blends it, plainly or tinted, four pixels at a time with SSE2
// where there is SSE2.
#include "sdl/pixel_blend.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CUBI_AVX2 1
#endif

namespace cubi {

#ifdef CUBI_AVX2
// The same blend eight pixels at a time, for a processor with AVX2 (asked for at run time:
// the game is built for any x86-64). Returns how many pixels it did, a multiple of eight.
__attribute__((target("avx2"))) static int blend_row_avx2(uint32_t* dst, const uint32_t* src,
                                                          int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i alpha_lane =
      _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i sa = _mm256_and_si256(s, amask);
    const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
    if (_mm256_movemask_epi8(clear) == -1) continue;
    const __m256i opaque = _mm256_cmpeq_epi32(sa, amask);
    __m256i* at = reinterpret_cast<__m256i*>(dst + i);
    if (_mm256_movemask_epi8(opaque) == -1) {
      _mm256_storeu_si256(at, s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(at);
    // Widened and packed again within each 128-bit half, so the pixels keep their places.
    __m256i half[2];
    for (int h = 0; h < 2; ++h) {
      const __m256i s16 = h ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
      const __m256i d16 = h ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
      const __m256i a16 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
      const __m256i weight = _mm256_or_si256(a16, alpha_lane);
      const __m256i rest = _mm256_xor_si256(a16, full);  // 255 - a
      half[h] = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s16, weight), 8),
                                 _mm256_srli_epi16(_mm256_mullo_epi16(d16, rest), 8));
    }
    __m256i out = _mm256_packus_epi16(half[0], half[1]);
    out = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(clear, opaque), out),
                          _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_and_si256(opaque, s)));
    _mm256_storeu_si256(at, out);
  }
  return i;
}
#endif

void blend_row(uint32_t* dst, const uint32_t* src, int n) {
  int i = 0;
#ifdef CUBI_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) i = blend_row_avx2(dst, src, n);
#endif
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  // In a pixel widened to four 16-bit lanes (blue, green, red, alpha), the alpha lane.
  const __m128i alpha_lane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sa = _mm_and_si128(s, amask);
    const __m128i clear = _mm_cmpeq_epi32(sa, zero);
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;  // smoke is mostly thin air
    const __m128i opaque = _mm_cmpeq_epi32(sa, amask);
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {  // the inside of a block
      _mm_storeu_si128(at, s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(at);
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i s16 = h ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
      const __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
      const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
      const __m128i weight = _mm_or_si128(a16, alpha_lane);
      const __m128i rest = _mm_xor_si128(a16, full);  // 255 - a
      half[h] = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, weight), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(d16, rest), 8));
    }
    __m128i out = _mm_packus_epi16(half[0], half[1]);
    out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, opaque), out),
                       _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s)));
    _mm_storeu_si128(at, out);
  }
#endif
  for (; i < n; ++i) dst[i] = blend_pixel(dst[i], src[i]);
}

#ifdef __SSE2__
// Each 16-bit lane (at most 255 * 255) divided by 255, rounded down: x * 0x8081 >> 23 is
// exact over that range.
static inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
}
#endif

void tint_row(uint32_t* dst, const uint32_t* src, int n, uint32_t tint) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i t16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), zero);
  // In a pixel widened to four 16-bit lanes (blue, green, red, alpha), the colour lanes.
  const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alpha_lane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, amask), zero)) == 0xFFFF)
      continue;  // the space around the letters
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = _mm_loadu_si128(at);
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i s16 = h ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
      const __m128i d16 = h ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
      // Tinted: the colours scaled, and in the alpha lane the scaled alpha a.
      const __m128i st = div255(_mm_mullo_epi16(s16, t16));
      const __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(st, 0xFF), 0xFF);
      // The colours times a, the alpha kept (times 255), then the rest of the destination.
      const __m128i weight = _mm_or_si128(_mm_and_si128(a16, colour_lanes), alpha_lane);
      const __m128i rest = _mm_xor_si128(a16, full);  // 255 - a
      half[h] =
          _mm_add_epi16(div255(_mm_mullo_epi16(st, weight)), div255(_mm_mullo_epi16(d16, rest)));
    }
    // A clear pixel comes out as it was: a 0 keeps all of the destination.
    _mm_storeu_si128(at, _mm_packus_epi16(half[0], half[1]));
  }
#endif
  for (; i < n; ++i)
    if (src[i] >> 24) dst[i] = tint_pixel(dst[i], src[i], tint);
}

bool sdl_blends_alike() {
  // Every alpha against a spread of colours, over destinations of every alpha: plain, and
  // tinted as text and its shadow are (a colour; black, part clear; clear alone).
  constexpr int kW = 256, kH = 8;
  static const uint32_t tints[] = {0xFFFFFFFFu, 0xFF3080C0u, 0x96000000u, 0x80FFFFFFu};
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  bool alike = src && dst && !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst) &&
               SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND) == 0;
  std::vector<uint32_t> want(size_t(kW) * kH);
  uint32_t seed = 0x9E3779B9u;
  auto row = [](SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
  };
  for (uint32_t tint : tints) {
    if (!alike) break;
    for (int y = 0; y < kH; ++y) {
      uint32_t *s = row(src, y), *d = row(dst, y), *w = &want[size_t(y) * kW];
      for (int x = 0; x < kW; ++x) {
        seed = seed * 1664525u + 1013904223u;
        s[x] = (uint32_t(x) << 24) | (seed >> 8);
        seed = seed * 1664525u + 1013904223u;
        w[x] = d[x] = seed;
      }
      if (tint == 0xFFFFFFFFu)
        blend_row(w, s, kW);
      else
        tint_row(w, s, kW, tint);
    }
    alike = SDL_SetSurfaceColorMod(src, Uint8(tint >> 16), Uint8(tint >> 8), Uint8(tint)) == 0 &&
            SDL_SetSurfaceAlphaMod(src, Uint8(tint >> 24)) == 0 &&
            SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
    for (int y = 0; alike && y < kH; ++y)
      alike = std::equal(row(dst, y), row(dst, y) + kW, &want[size_t(y) * kW]);
  }
  if (src) SDL_FreeSurface(src);
  if (dst) SDL_FreeSurface(dst);
  return alike;
}

}  // namespace cubi
