// Two worlds in one process share nothing but the registry: each, stepped in turn with the
// other, ends exactly as when it runs alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/modules.h"
#include "platform/headless.h"
#include "progress/custom_levels.h"
#include "runtime/world.h"

namespace cubi {
namespace {

// A world playing on a phone from the start-up screen, with a swipe and a double tap now and
// then across the board, so blocks move, stop, crack and go.
struct Play : HeadlessMachine {
  std::unique_ptr<World> w;
  int n = 0;

  explicit Play(uint64_t seed, const char* screen = "room1Maingame")
      : HeadlessMachine(game_registry()) {
    device.device = DeviceKind::Android;
    w = std::make_unique<World>(game_registry(), platform(), seed);
    w->startup_screen = game_registry().find_screen("startup");
    w->enter_screen_now(w->reg().find_screen(screen));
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

// The tutorial (its own controller, target blocks and steps) beside a game.
TEST(Worlds, ATutorialAndAGameSteppedInTurnEndAsEachDoesAlone) {
  const int kFrames = 1200;
  const char* const screens[2] = {"tutorial_room", "room1Maingame"};
  uint64_t alone[2];
  for (int i = 0; i < 2; ++i) {
    Play p(5, screens[i]);
    for (int f = 0; f < kFrames; ++f) p.step();
    alone[i] = p.w->hash();
  }
  Play a(5, screens[0]), b(5, screens[1]);
  for (int f = 0; f < kFrames; ++f) {
    a.step();
    b.step();
  }
  EXPECT_EQ(a.w->hash(), alone[0]);
  EXPECT_EQ(b.w->hash(), alone[1]);
}

// Each world reads custom levels from its own folder: one trying out a broken level 2 leaves
// the shipped level 2 of the other alone, whichever reads first.
TEST(Worlds, EachWorldKeepsItsOwnCustomLevelFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "cubimora-worlds-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "level02.txt") << "name = broken\nRRRR\n";
  const ScreenId level2 = game_registry().find_screen("Cus_level2");
  const KindId error = game_registry().find_kind("objCus_level_error");
  const KindId block = game_registry().find_kind("obj_block_controler");
  for (bool trial_first : {true, false}) {
    Play shipped(3, "main_menu"), trial(3, "main_menu");
    custom_levels_use_dir(*trial.w, dir.string());
    if (trial_first) trial.w->enter_screen_now(level2);
    shipped.w->enter_screen_now(level2);
    if (!trial_first) trial.w->enter_screen_now(level2);
    for (int f = 0; f < 30; ++f) {
      shipped.w->step({});
      trial.w->step({});
    }
    EXPECT_EQ(trial.w->count(error), 1) << trial_first;
    EXPECT_EQ(trial.w->count(block), 0) << trial_first;
    EXPECT_EQ(shipped.w->count(error), 0) << trial_first;
    EXPECT_GT(shipped.w->count(block), 0) << trial_first;
    EXPECT_EQ(custom_level(*shipped.w, 2).error, "") << trial_first;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cubi
