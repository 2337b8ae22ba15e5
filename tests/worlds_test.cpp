// Two worlds in one process share nothing but the registry: each, stepped in turn with the
// other, ends exactly as when it runs alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/modules.h"
#include "platform/headless.h"
#include "runtime/world.h"

namespace cubi {
namespace {

// A world playing on a phone from the start-up screen, with a swipe and a double tap now and
// then across the board, so blocks move, stop, crack and go.
struct Play : HeadlessMachine {
  std::unique_ptr<World> w;
  int n = 0;

  explicit Play(uint64_t seed) : HeadlessMachine(game_registry()) {
    device.device = DeviceKind::Android;
    w = std::make_unique<World>(game_registry(), platform(), seed);
    w->startup_screen = game_registry().find_screen("startup");
    w->enter_screen_now(w->reg().find_screen("room1Maingame"));
  }
  void step() {
    std::vector<InputEvent> in;
    const double x = 16 + 32 * ((n / 40) % 13), y = 176 + 32 * ((n / 40) % 11);
    switch (n % 40) {
      case 0: in.push_back(InputEvent(InputEvent::Press, x, y)); break;
      case 1: in.push_back(InputEvent(InputEvent::Move, x + 40, y)); break;
      case 2: in.push_back(InputEvent(InputEvent::Release, x + 80, y)); break;
      case 20: in.push_back(InputEvent(InputEvent::Secondary, x, y + 64)); break;
    }
    ++n;
    w->step(in);
  }
};

TEST(Worlds, TwoInterleavedWorldsEndAsEachDoesAlone) {
  const int kFrames = 1500;
  uint64_t alone[2];
  const uint64_t seeds[2] = {3, 11};
  for (int i = 0; i < 2; ++i) {
    Play p(seeds[i]);
    for (int f = 0; f < kFrames; ++f) p.step();
    alone[i] = p.w->hash();
  }
  ASSERT_NE(alone[0], alone[1]);  // the seeds lead to different games

  Play a(seeds[0]), b(seeds[1]);
  for (int f = 0; f < kFrames; ++f) {
    a.step();
    b.step();
  }
  EXPECT_EQ(a.w->hash(), alone[0]);
  EXPECT_EQ(b.w->hash(), alone[1]);
}

}  // namespace
}  // namespace cubi
