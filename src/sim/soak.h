// A seeded random player that presses, swipes, double-taps, types and goes Back across every
// screen and mode, checking the game's invariants after every frame.
#pragma once

#include <cstdint>
#include <string>

namespace cubi {

class World;

struct SoakResult {
  bool ok = true;
  int64_t frames = 0;
  int screens = 0;  // screen changes seen
  std::string failure;
};

// Runs `frames` frames on w. The player's choices come from its own generator seeded with
// `seed`, so the game's one generator is used only by the game. Calls after_frame after each
// frame (the real window renders there). Stops at the first broken invariant.
SoakResult soak(World& w, int64_t frames, uint64_t seed, void (*after_frame)(void*) = nullptr,
                void* ctx = nullptr);

}  // namespace cubi
