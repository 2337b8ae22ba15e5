// The game's one random generator (xoshiro256**), seeded and fully reproducible.
#pragma once

#include <cstdint>

namespace cubi {

class Rng {
 public:
  explicit Rng(uint64_t seed = 1) { seed_with(seed); }
  void seed_with(uint64_t seed) {
    uint64_t z = seed;
    for (auto& w : s_) {
      z += 0x9E3779B97F4A7C15ull;
      uint64_t x = z;
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      w = x ^ (x >> 31);
    }
  }
  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }
  // A real in [0, upto).
  double real(double upto) { return double(next() >> 11) * 0x1.0p-53 * upto; }
  // A whole number in [0, n - 1].
  int below(int n) { return n <= 1 ? 0 : int(real(n)); }
  // True with probability 1 in n.
  bool chance(int n) { return below(n) == 0; }
  const uint64_t* state() const { return s_; }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

}  // namespace cubi
