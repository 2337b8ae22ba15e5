// Board behaviour that a scenario script cannot see well: the crack odds over many draws,
// the platform calls of stops and removals, the crack's timing, the parked base entity.
#include "board/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/modules.h"
#include "platform/headless.h"
#include "runtime/world.h"

namespace cubi {
namespace {

struct Board {
  HeadlessSound sound{game_registry()};
  HeadlessDevice device;
  std::unique_ptr<World> w;

  explicit Board(DeviceKind d = DeviceKind::Desktop, uint64_t seed = 1, bool network = true) {
    device.device = d;
    device.network = network;
    Platform pf;
    pf.sound = &sound;
    pf.device = &device;
    w = std::make_unique<World>(game_registry(), pf, seed);
    w->st.diffsetting = 0;  // no cracks unless a test asks for them
    w->st.vibrations = d == DeviceKind::Desktop ? 0 : 1;
  }
  KindId kind(const char* name) const { return game_registry().find_kind(name); }
  Entity& spawn(const char* name, double x, double y) { return w->create(kind(name), x, y); }
  void frames(int n, std::vector<InputEvent> first = {}) {
    for (int i = 0; i < n; ++i) w->step(i == 0 ? first : std::vector<InputEvent>{});
  }
  void swipe(double x0, double y0, double x1, double y1) {
    frames(1, {InputEvent(InputEvent::Press, x0, y0)});
    frames(1, {InputEvent(InputEvent::Release, x1, y1)});
  }
  // The platform calls since the last take, as cubimora-sim prints them.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const auto& ev : w->pf.events) out.push_back(w->pf.format_event(ev));
    w->pf.events.clear();
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST(BoardCrack, OddsFollowTheDifficultyTable) {
  // Two draws per roll; the product is the chance per frame of a resting block over two
  // free cells. A fixed seed and bounds of +-20 % (over three standard deviations).
  const int expected_one_in[9] = {0, 7500, 4800, 3900, 3500, 2355, 1875, 1100, 670};
  for (int d = 1; d <= 8; ++d) {
    Board b(DeviceKind::Desktop, 1234 + d);
    b.w->st.diffsetting = d;
    Entity& e = b.spawn("obj_redblock", 160, 64);
    const int n = 2'000'000;
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += board::crack_roll(*b.w, e);
    double want = double(n) / expected_one_in[d];
    EXPECT_GT(hits, want * 0.8) << "difficulty " << d;
    EXPECT_LT(hits, want * 1.2) << "difficulty " << d;
  }
}

TEST(BoardCrack, NoRollOutsideTheTableOrWithOneFreeCell) {
  for (double d : {0.0, 9.0, 2.5, -1.0}) {
    Board b;
    b.w->st.diffsetting = d;
    Entity& e = b.spawn("obj_redblock", 160, 64);
    int hits = 0;
    for (int i = 0; i < 50'000; ++i) hits += board::crack_roll(*b.w, e);
    EXPECT_EQ(hits, 0) << "difficulty " << d;
  }
  Board b;
  b.w->st.diffsetting = 8;
  Entity& e = b.spawn("obj_redblock", 160, 64);
  b.spawn("obj_endblock", 160, 128);  // the cell two below is taken
  int hits = 0;
  for (int i = 0; i < 50'000; ++i) hits += board::crack_roll(*b.w, e);
  EXPECT_EQ(hits, 0);
}

TEST(BoardCrack, ShakeAfterTwoFramesCrackAfterFortyFiveThenFall) {
  Board b(DeviceKind::Android);
  Entity& e = b.spawn("obj_greenblock", 96, 96);
  b.spawn("obj_greenblock", 96, 288);
  b.spawn("obj_endblock", 96, 320);
  // What a successful roll does in an end update.
  e.set(board::F_blockbeencracked, 2);
  b.w->set_alarm(e, 1, 2);
  b.take();
  b.frames(1);
  EXPECT_FALSE(Board::has(b.take(), "sound BlockShake"));
  b.frames(1);
  EXPECT_TRUE(Board::has(b.take(), "sound BlockShake"));
  b.frames(44);
  EXPECT_EQ(b.w->reg().def(e.kind).name, "obj_greenblock");
  b.frames(1);
  auto ev = b.take();
  EXPECT_EQ(b.w->reg().def(e.kind).name, "objgreencracked");
  EXPECT_TRUE(Board::has(ev, "sound SndBlockCrack"));
  EXPECT_TRUE(Board::has(ev, "haptic 5"));
  // The crack is no removal: no stars, nothing counted.
  EXPECT_EQ(std::count_if(ev.begin(), ev.end(),
                          [](const std::string& s) { return s.rfind("effect star", 0) == 0; }),
            0);
  EXPECT_EQ(b.w->st.blocksdestroyed, 0);
  EXPECT_EQ(e.speed, 2);
  EXPECT_EQ(e.y(), 98);
  b.frames(100);
  EXPECT_EQ(e.y(), 256);
  EXPECT_EQ(e.speed, 0);
}

TEST(BoardCrack, ShakingBlockRemovedInALineIsNotCounted) {
  Board b;
  Entity& shaking = b.spawn("obj_yellowblock", 64, 64);
  b.spawn("obj_yellowblock", 96, 64);
  b.spawn("obj_yellowblock", 128, 64);
  shaking.set(board::F_blockbeencracked, 2);
  b.take();
  b.frames(1, {InputEvent(InputEvent::Secondary, 130, 70)});
  auto ev = b.take();
  EXPECT_EQ(b.w->count(b.kind("obj_yellowblock")), 0);
  EXPECT_EQ(b.w->st.blocksdestroyed, 2);
  EXPECT_EQ(b.w->st.score, 10);
  EXPECT_EQ(std::count_if(ev.begin(), ev.end(),
                          [](const std::string& s) { return s.rfind("effect star", 0) == 0; }),
            4);
  // A cracked block always counts.
  b.spawn("objbluecracked", 200, 200);
  b.w->position_destroy(210, 210);
  EXPECT_EQ(b.w->st.blocksdestroyed, 3);
}

TEST(BoardCrack, CrackDropsAPendingSwipe) {
  Board b;
  Entity& e = b.spawn("obj_redblock", 64, 64);
  b.spawn("obj_greenblock", 96, 64);
  b.swipe(70, 70, 200, 70);
  ASSERT_EQ(e.get(board::F_x_right), 1);
  e.set(board::F_blockbeencracked, 2);
  b.w->set_alarm(e, 1, 1);
  b.frames(47);
  EXPECT_EQ(b.w->reg().def(e.kind).name, "objredcracked");
  EXPECT_EQ(e.get(board::F_x_right), 0);
  EXPECT_EQ(e.get(board::F_directionmoving), 0);
  // Freeing the cell to its right no longer sends it there.
  b.w->position_destroy(100, 70);
  b.frames(3);
  EXPECT_EQ(e.x(), 64);
}

TEST(BoardStop, FallingCrackedBlockStopsSilentlySwipedBlockSounds) {
  Board b(DeviceKind::Android);
  b.spawn("obj_endblock", 64, 128);
  Entity& c = b.spawn("objgreencracked", 64, 64);
  b.w->st.crackedmode = 1;
  b.take();
  b.frames(20);
  auto ev = b.take();
  EXPECT_EQ(c.y(), 96);
  EXPECT_TRUE(Board::has(ev, "haptic 97"));
  EXPECT_FALSE(Board::has(ev, "sound sndbloccollison"));

  Entity& r = b.spawn("obj_redblock", 128, 160);
  b.spawn("obj_endblock", 224, 160);
  b.swipe(130, 162, 300, 162);
  b.frames(20);
  ev = b.take();
  EXPECT_EQ(r.x(), 192);
  EXPECT_TRUE(Board::has(ev, "haptic 34"));
  EXPECT_TRUE(Board::has(ev, "haptic 97"));
  EXPECT_TRUE(Board::has(ev, "sound sndbloccollison"));
}

TEST(BoardLooks, StarColoursFollowTheColourAndItsLook) {
  struct Case {
    const char* kind;
    double Record::*pick;
    int look;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"obj_redblock", &Record::redpick, 2, "#FF0000", "#800000"},
      {"obj_lightblueblock", &Record::lightbluepick, 0, "#0080FF", "#0080C0"},
      {"obj_lightblueblock", &Record::lightbluepick, 1, "#0080FF", "#0080C0"},
      {"obj_lightblueblock", &Record::lightbluepick, 2, "#00263C", "#000000"},
      {"obj_greenblock", &Record::greenpick, 2, "#00BB00", "#006600"},
      {"obj_yellowblock", &Record::yellowpick, 0, "#FFFF0F", "#B9B900"},
      {"obj_orangeblock", &Record::orangepick, 0, "#EA4D00", "#B05800"},
      {"obj_orangeblock", &Record::orangepick, 2, "#FFFFFF", "#373737"},
      {"obj_blueblock", &Record::bluepick, 0, "#0000FF", "#000055"},
      {"obj_blueblock", &Record::bluepick, 2, "#640064", "#280028"},
      {"objbluecracked", &Record::bluepick, 2, "#640064", "#280028"},
      {"obj_anyblock_bonus", &Record::redpick, 0, "#FF0000", "#800000"},
  };
  for (const Case& c : cases) {
    Board b;
    b.w->st.*c.pick = c.look;
    // A red block on the board keeps the end-of-level check from sweeping any-blocks away.
    b.spawn("obj_redblock", 300, 500);
    b.w->st.redblock = 1;
    Entity& e = b.spawn(c.kind, 64, 96);
    b.frames(1);
    b.take();
    b.w->destroy(e);
    EXPECT_EQ(b.take(),
              (std::vector<std::string>{std::string("effect star medium 76 108 ") + c.first,
                                        std::string("effect star large 76 108 ") + c.second}))
        << c.kind << " look " << c.look;
  }
}

TEST(BoardLooks, IntactTakesItsLookAtCreationCrackedEveryFrame) {
  Board b;
  b.w->st.greenpick = 1;
  Entity& g = b.spawn("obj_greenblock", 32, 32);
  Entity& c = b.spawn("objgreencracked", 96, 32);
  b.spawn("obj_endblock", 96, 64);
  b.frames(1);
  auto sprite = [&](const Entity& e) { return b.w->reg().sprite_def(e.sprite).name; };
  EXPECT_EQ(sprite(g), "sprgreenblock1");
  EXPECT_EQ(sprite(c), "sprgreenblock1cracked");
  b.w->st.greenpick = 2;
  b.frames(1);
  EXPECT_EQ(sprite(g), "sprgreenblock1");
  EXPECT_EQ(sprite(c), "sprgreenblock2cracked");
  b.w->st.greenpick = 7;  // out of range: look 0
  b.frames(1);
  EXPECT_EQ(sprite(c), "sprgreencracked");
  // Hover shows frame 1.
  b.frames(1, {InputEvent(InputEvent::Move, 40, 40)});
  EXPECT_EQ(g.image_index, 1);
  EXPECT_EQ(c.image_index, 0);
}

TEST(BoardKinds, CreationSnapsAndCountsIncludeDerivedKinds) {
  Board b;
  Entity& e = b.spawn("obj_redblock", 45, 70);
  EXPECT_EQ(e.x(), 32);
  EXPECT_EQ(e.y(), 64);
  b.spawn("objbluecracked", 200, 200);
  b.spawn("obj_block_controler", 100, 100);
  b.spawn("obj_anyblock_bonus", 300, 300);
  EXPECT_EQ(b.w->count(b.kind("obj_block_controler")), 3);
  EXPECT_EQ(b.w->count(b.kind("objanyblockparent")), 1);
}

TEST(BoardKinds, ParkedBaseEntityBringsTheMenuAndCreditsWhenOffline) {
  Board b(DeviceKind::Desktop, 1, /*network=*/false);
  Entity& p = b.spawn("obj_block_controler", 100, 100);
  EXPECT_EQ(p.x(), 0);
  EXPECT_EQ(p.y(), 640);
  EXPECT_EQ(p.get(board::F_BlockTimeout), 1);
  EXPECT_EQ(b.w->count(b.kind("obj_Ingame_Menu_controler")), 1);
  EXPECT_EQ(b.w->count(b.kind("objDrawCredits")), 1);
  b.spawn("obj_block_controler", 0, 0);
  EXPECT_EQ(b.w->count(b.kind("objDrawCredits")), 1);
  b.frames(5);
  EXPECT_EQ(p.get(board::F_BlockTimeout), 0);
  EXPECT_EQ(p.x(), 0);
  EXPECT_EQ(p.y(), 640);
  // Online: no credits.
  Board on;
  on.spawn("obj_block_controler", 0, 0);
  EXPECT_EQ(on.w->count(on.kind("objDrawCredits")), 0);
  // The any-block's own parked entity has no network test.
  Board any(DeviceKind::Desktop, 1, false);
  any.spawn("objanyblockparent", 50, 50);
  EXPECT_EQ(any.w->count(any.kind("obj_Ingame_Menu_controler")), 1);
  EXPECT_EQ(any.w->count(any.kind("objDrawCredits")), 0);
}

TEST(BoardStop, ParkedEntityNeverDropsInBlockDropMode) {
  Board b;
  b.w->st.dumpermode = 1;
  Entity& p = b.spawn("obj_block_controler", 0, 0);
  b.frames(3000);
  EXPECT_EQ(p.y(), 640);
  EXPECT_EQ(p.speed, 0);
}

// A seeded random player on a walled board of every block kind, checking after every frame
// that no block rests off the grid, none shares its cell with another and none leaves the
// board: the faults a missed stop or a stop from the wrong side would cause.
TEST(BoardSoak, RandomPlayKeepsBlocksOnTheGrid) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    Board b(DeviceKind::Android, seed);
    Rng r(seed * 77);
    World& w = *b.w;
    w.st.diffsetting = 8;
    w.st.StopMora = seed % 2;
    w.st.crackedmode = seed % 3 != 0;
    w.st.dumpermode = seed % 4 == 0;
    w.st.anyblockoption = 0;
    for (double x = -32; x <= 416; x += 32) {
      b.spawn("obj_endblock", x, -32);
      b.spawn("obj_endblock", x, 608);
    }
    for (double y = 0; y <= 576; y += 32) {
      b.spawn("obj_endblock", -32, y);
      b.spawn("obj_endblock", 416, y);
    }
    const char* kinds[] = {"obj_redblock",      "obj_lightblueblock", "obj_greenblock",
                           "obj_yellowblock",   "obj_orangeblock",    "obj_blueblock",
                           "objgreencracked",   "obj_anyblock_bonus", "objDud_block",
                           "objbreakable_block"};
    for (double y = 0; y <= 576; y += 32)
      for (double x = 0; x <= 384; x += 32)
        if (r.chance(2)) b.spawn(kinds[r.below(10)], x, y);
    KindId fam = b.kind("obj_block_controler"), any = b.kind("obj_anyblock_bonus");
    for (int f = 0; f < 6000; ++f) {
      std::vector<InputEvent> in;
      int roll = r.below(12);
      double x = r.real(416), y = r.real(608);
      if (roll == 0) in.push_back({InputEvent::Press, x, y});
      if (roll == 1) in.push_back({InputEvent::Release, x, y});
      if (roll == 2) in.push_back({InputEvent::Secondary, x, y});
      w.st.redblock = 1;  // keep any-blocks from being swept by the end-of-level check
      w.step(in);
      std::vector<const Entity*> resting;
      for (const auto& up : w.entities()) {
        const Entity& e = *up;
        if (!e.alive || !(w.is_a(e, fam) || w.is_a(e, any))) continue;
        ASSERT_TRUE(e.x() >= 0 && e.x() <= 384 && e.y() >= 0 && e.y() <= 576)
            << "seed " << seed << " frame " << f << " " << w.reg().def(e.kind).name << " at "
            << e.x() << "," << e.y();
        if (e.speed != 0) continue;
        ASSERT_TRUE(int(e.x()) % 32 == 0 && int(e.y()) % 32 == 0 && e.x() == int(e.x()))
            << "seed " << seed << " frame " << f << " " << w.reg().def(e.kind).name << " rests at "
            << e.x() << "," << e.y();
        for (const Entity* o : resting)
          ASSERT_FALSE(o->x() == e.x() && o->y() == e.y())
              << "seed " << seed << " frame " << f << " two blocks in " << e.x() << "," << e.y();
        resting.push_back(&e);
      }
    }
  }
}

TEST(BoardPhone, RestingBlocksKeepTheLevelControllersAlarmFollowingIt) {
  Board b(DeviceKind::Android);
  b.spawn("obj_redblock", 64, 64);
  b.frames(1);
  Entity* c = &b.spawn("obj_setep_block", 0, 640);
  b.frames(1);
  EXPECT_EQ(b.w->alarm(*c, 1), 2);
  // A new controller, after the old one has gone and the list has been compacted.
  b.w->destroy(*c);
  b.frames(1);
  b.spawn("obj_greenblock", 96, 64);
  Entity* d = &b.spawn("obj_setep_block", 0, 640);
  b.frames(1);
  EXPECT_EQ(b.w->alarm(*d, 1), 2);
  // Not during the tutorial: the alarm runs out.
  b.w->st.tutorial = 1;
  b.frames(3);
  EXPECT_EQ(b.w->alarm(*d, 1), -1);
}

// What a double tap does beside the removal: haptic effect 31, the haptic controllers'
// alarm, and when the take sound plays, for the colour blocks and the any-block.
TEST(BoardRemoval, DoubleTapFeedbackFollowsItsGuards) {
  struct Case {
    const char* what;
    DeviceKind device;
    bool any;  // tap the any-block instead of the red block
    double tutorial, levellost, drawinfoonexit, flash_before;
    bool line;        // a line to take beyond the tapped block
    bool second_tap;  // a second tap within the lock
    bool haptic, take_sound;
    // Alarm 1 after the tap: -1 not set by it; 0 not looked at (a resting block on a phone
    // sets the level controller's to 2 frames later in the same frame).
    int level_alarm, tut_alarm;
    double removed;  // blocks gone
  };
  const Case cases[] = {
      {"phone, a line", DeviceKind::Android, false, 0, 0, 0, 0, true, false, true, true, 30, -1, 3},
      {"phone, tutorial", DeviceKind::Android, false, 1, 0, 0, 0, true, false, true, true, -1, 30,
       3},
      {"desktop", DeviceKind::Desktop, false, 0, 0, 0, 0, true, false, false, true, -1, -1, 3},
      {"nothing taken", DeviceKind::Android, false, 0, 0, 0, 0, false, false, true, false, 0, -1,
       0},
      {"left-over value", DeviceKind::Android, false, 0, 0, 0, 5, false, false, true, true, 0, -1,
       0},
      {"second tap lifts the lock", DeviceKind::Android, false, 0, 0, 0, 5, false, true, true,
       false, 0, -1, 0},
      {"level lost", DeviceKind::Android, false, 0, 1, 0, 0, true, false, false, false, -1, -1, 0},
      {"menu open", DeviceKind::Android, false, 0, 0, 1, 5, true, false, true, false, 0, -1, 0},
      {"any-block, a line", DeviceKind::Android, true, 0, 0, 0, 0, true, false, true, false, 30, -1,
       3},
      {"any-block, left-over value, tutorial", DeviceKind::Android, true, 1, 0, 0, 5, false, false,
       true, true, 30, -1, 0},
      {"any-block, tutorial", DeviceKind::Android, true, 1, 0, 0, 0, true, false, true, false, 30,
       -1, 3},
      {"any-block, level lost", DeviceKind::Android, true, 0, 1, 0, 0, true, false, true, false, 30,
       -1, 3},
  };
  for (const Case& c : cases) {
    Board b(c.device);
    Record& st = b.w->st;
    Entity& level = b.spawn("obj_setep_block", 0, 640);
    Entity* tut = c.tutorial == 1 ? &b.spawn("obj_tutoral_controller", 0, 640) : nullptr;
    b.spawn(c.any ? "obj_anyblock_bonus" : "obj_redblock", 64, 64);
    b.spawn("obj_redblock", 96, 64);
    if (c.line) b.spawn("obj_redblock", 128, 64);
    st.redblock = 3;  // keeps the end-of-level check from sweeping the any-block away
    b.frames(1);
    const int before =
        b.w->count(b.kind("obj_block_controler")) + b.w->count(b.kind("objanyblockparent"));
    st.tutorial = c.tutorial;
    st.levellost = c.levellost;
    st.drawinfoonexit = c.drawinfoonexit;
    if (c.second_tap) {
      b.frames(1, {InputEvent(InputEvent::Secondary, 70, 70)});
      b.frames(1);
      b.w->set_alarm(level, 1, 0);
    }
    st.scoreflashdisplay = c.flash_before;
    b.take();
    // Only the tap's own frame: the level controller clears the shown value later.
    b.frames(1, {InputEvent(InputEvent::Secondary, 70, 70)});
    auto ev = b.take();
    const int after =
        b.w->count(b.kind("obj_block_controler")) + b.w->count(b.kind("objanyblockparent"));
    EXPECT_EQ(Board::has(ev, "haptic 31"), c.haptic) << c.what;
    EXPECT_EQ(Board::has(ev, "sound sndtakeblock1"), c.take_sound) << c.what;
    EXPECT_EQ(before - after, c.removed) << c.what;
    if (c.level_alarm < 0) {
      EXPECT_NE(b.w->alarm(level, 1), 30) << c.what;
    } else if (c.level_alarm > 0) {
      EXPECT_EQ(b.w->alarm(level, 1), c.level_alarm) << c.what;
    }
    if (tut) {
      EXPECT_EQ(b.w->alarm(*tut, 1), c.tut_alarm) << c.what;
    }
  }
}

TEST(BoardKinds, GameOverRunsEachRemovalOnceAndLeavesInertBlocks) {
  Board b;
  Entity& r = b.spawn("obj_redblock", 64, 64);
  Entity& c = b.spawn("objbluecracked", 96, 64);
  b.spawn("obj_endblock", 96, 96);
  b.take();
  KindId over = b.kind("obj_gameoverblock");
  b.w->change_kind(r, over);
  b.w->change_kind(c, over);
  EXPECT_EQ(b.w->st.blocksdestroyed, 2);
  EXPECT_EQ(b.take().size(), 4u);  // two star bursts each
  EXPECT_EQ(b.w->count(b.kind("obj_block_controler")), 0);
  b.frames(2, {InputEvent(InputEvent::Secondary, 70, 70)});
  b.frames(1, {InputEvent(InputEvent::Middle, 100, 70)});
  EXPECT_EQ(b.w->count(over), 2);
  EXPECT_EQ(b.w->st.score, 0);
  EXPECT_TRUE(b.take().empty());
}

}  // namespace
}  // namespace cubi
