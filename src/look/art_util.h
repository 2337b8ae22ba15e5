// Small helpers shared by the painters of the game's pictures (not part of the art's API).
#pragma once

#include <cstdint>

namespace cubi {

// A small deterministic generator for the art's scattered details.
struct Lcg {
  uint32_t s;
  explicit Lcg(uint32_t seed) : s(seed ? seed : 1) {}
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};

}  // namespace cubi
