// Levels: the fill odds and the music picks over many seeded trials, the extra life from
// level 50 on, the summary panel and the points flash as drawn.
#include "levels/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/world.h"
#include "sim/script.h"
#include "sim_game.h"
#include "state/startup.h"

namespace cubi {
namespace {

// Plays seeded games through SimGame and checks what the level code does to the board, the state
// record and the recorded platform events. Each test builds its own Game, enters a screen,
// advances frames and reads back counts, texts, alarms or events. The settings a level start
// depends on, such as diffsetting, are written to st before enter(). Values a single frame should
// react to are written after it. Chances are measured as rates over many trials and compared
// within a tolerance, so changing a trial count also changes how tight its check is.
struct Game : SimGame {
  explicit Game(uint64_t seed, DeviceKind device = DeviceKind::Desktop)
      : SimGame(sim_setup(device, seed, false)) {}
  // A level of a mode ("main", "dumper", "clock", "score" or "sandbox"), the others off.
  void play(const std::string& mode) {
    // Each comparison stores 1 or 0, so a known mode sets exactly one flag. An unknown string
    // clears all five and still enters room1Maingame, so a misspelt mode would not fail here.
    w->st.maingamestarted = mode == "main";
    w->st.dumpermode = mode == "dumper";
    w->st.beatclock = mode == "clock";
    w->st.beatscore = mode == "score";
    w->st.sandboxmode = mode == "sandbox";
    enter(mode == "dumper" ? "dumperlevel" : "room1Maingame");
  }
};

// The order is that of the columns in the odds table below, since both are indexed by the same
// colour number. Reordering one alone would compare a colour with another's odds.
const char* const kColourKinds[6] = {"obj_redblock",    "obj_lightblueblock", "obj_greenblock",
                                     "obj_yellowblock", "obj_orangeblock",    "obj_blueblock"};

TEST(LevelFill, OddsPerDifficultyMatchTheTable) {
  // Share of placeholder cells that become each colour (the table of resulting odds).
  const double expected[9][6] = {
      {},
      {0.091, 0.083, 0.075, 0, 0, 0},
      {0.111, 0.099, 0.088, 0, 0, 0},
      {0.111, 0.099, 0.088, 0.088, 0, 0},
      {0.111, 0.099, 0.088, 0.088, 0, 0},
      {0.111, 0.099, 0.088, 0.088, 0.088, 0},
      {0.111, 0.099, 0.088, 0.088, 0.088, 0},
      {0.111, 0.099, 0.088, 0.088, 0.088, 0.088},
      {0.198, 0.176, 0.157, 0.157, 0.157, 0.157},
  };
  const int screens = 40;
  // A screen has 247 placeholder cells, so 40 screens give 9880. At a share of 0.111 about 1097
  // blocks of a colour are expected, and the tolerance of 0.02 lets that vary by about 198.
  const double cells = 247.0 * screens;
  for (int d = 1; d <= 8; ++d) {
    Game g(100 + d);
    g.w->st.diffsetting = d;
    double got[6] = {};
    double filled = 0;
    for (int s = 0; s < screens; ++s) {
      g.enter("room1Maingame");
      // Every placeholder must have settled during entry, either as a block or as an empty cell.
      // One left over would make the shares below too low.
      EXPECT_EQ(g.w->count(g.kind("objmake_color")), 0) << "difficulty " << d;
      for (int c = 0; c < 6; ++c) got[c] += g.w->count(g.kind(kColourKinds[c]));
      // Counting obj_block_controler takes in the coloured kinds as well, which is how the drop
      // test below finds its red and blue block.
      filled += g.w->count(g.kind("obj_block_controler"));
    }
    for (int c = 0; c < 6; ++c) {
      // A zero means the colour does not belong to this difficulty, so not one block is allowed.
      // The tolerance used for the others would let nearly 200 slip through.
      if (expected[d][c] == 0)
        EXPECT_EQ(got[c], 0) << "difficulty " << d << " colour " << c;
      else
        EXPECT_NEAR(got[c] / cells, expected[d][c], 0.02) << "difficulty " << d << " colour " << c;
    }
    // The last row of the table adds up to 1 but for rounding, so here the fill can be compared
    // exactly instead of within a tolerance.
    if (d == 8) {
      EXPECT_EQ(filled, cells);  // every cell ends with a block
    }
  }
}

TEST(LevelFill, HardestRetryWaitsOneFrameOnATakenCell) {
  Game g(5);
  g.w->st.diffsetting = 8;
  g.enter("room1Maingame");
  const KindId ph = g.kind("objmake_color");
  // Cell (96, 96) already holds a block: a placeholder whose draws all fail cannot retry.
  int tries = 0;
  // The loop ends as soon as one placeholder outlives its own creation, which means that its draws
  // failed. The limit of 200 tries keeps it from running forever if that never happens.
  while (g.w->count(ph) == 0 && tries++ < 200) {
    Entity& e = g.w->create(ph, 96, 96);
    if (e.alive && e.kind != ph) g.w->remove_silently(e);  // it became a block: take it away
  }
  // Without this check the last expectation would also pass if no placeholder had ever been left
  // waiting.
  ASSERT_EQ(g.w->count(ph), 1);
  g.frames(1);
  EXPECT_EQ(g.w->count(ph), 0);
}

TEST(LevelCounter, FromLevelFiftyAnExtraLifeComesOneStartInFour) {
  Game g(9);
  int gained = 0;
  const int starts = 1000;
  for (int i = 0; i < starts; ++i) {
    // All three values are written again before each start, so that a gained life shows as exactly
    // 11 and lives from earlier starts do not add up.
    g.w->st.BlockMainCountLvls = 60;
    g.w->st.roomcouterforrest = 1;  // a restart keeps the level number
    g.w->st.blocktotallives = 10;
    g.enter("room1Maingame");
    EXPECT_EQ(g.w->st.BlockMainCountLvls, 60);
    gained += g.w->st.blocktotallives == 11;
  }
  // With 1000 starts about 250 lives are expected, and the check accepts 210 to 290. Fewer starts
  // would need a wider tolerance.
  EXPECT_NEAR(gained / double(starts), 0.25, 0.04);
}

TEST(LevelController, MusicPicksFollowTheirChances) {
  Game g(11);
  g.w->st.diffsetting = 1;
  g.w->st.music = 0;
  g.w->st.musicrandomizer = 0;
  g.enter("room1Maingame");
  // Slot 0 is a filler, so that musicplaying, which runs from 1 to 4, can index the tracks
  // directly. The loops over the tracks therefore start at 1.
  const SoundId tracks[5] = {-1, g.w->reg().sound("Half_bit"), g.w->reg().sound("Killing_Time"),
                             g.w->reg().sound("Take_the_Lead"), g.w->reg().sound("Zap_Beat")};
  int picks[5] = {};
  int frames = 0;
  for (int i = 0; i < 30000; ++i) {
    // Silence and a count of 8207 are restored before every frame, which makes each frame a fresh
    // attempt at a pick. A count of 0 afterwards marks a pick, and an unchanged 8207 marks a
    // failed attempt.
    for (int t = 1; t <= 4; ++t) g.w->pf.sound_stop(tracks[t]);
    g.w->st.randomizecount = 8207;
    g.w->st.levelcomplete = 0;
    // The menu flag is held at 0 because an open menu pauses the rotation, as the next test shows.
    g.w->st.drawinfoonexit = 0;
    g.frames(1);
    ++frames;
    if (g.w->st.randomizecount == 0) {
      int m = int(g.w->st.musicplaying);
      ASSERT_GE(m, 1);
      ASSERT_LE(m, 4);
      EXPECT_TRUE(g.w->pf.sound_playing(tracks[m]));
      ++picks[m];
    } else {
      EXPECT_EQ(g.w->st.randomizecount, 8207);  // silence, tried again next frame
    }
  }
  // Slot 0 is left out because the assertions above stop the test before it could be counted.
  // About 6000 of the 30000 frames should end in a pick, and the shares below are taken of those,
  // not of all frames.
  const int total = picks[1] + picks[2] + picks[3] + picks[4];
  EXPECT_NEAR(1.0 - total / double(frames), 0.80, 0.02);  // all four fail
  EXPECT_NEAR(picks[4] / double(total), 0.34, 0.03);      // Zap_Beat
  EXPECT_NEAR(picks[3] / double(total), 0.32, 0.03);      // Take_the_Lead
  EXPECT_NEAR(picks[2] / double(total), 0.29, 0.03);      // Killing_Time
  // The share is small, so the tolerance is halved: 0.03 would accept anything from 2 to 8
  // percent.
  EXPECT_NEAR(picks[1] / double(total), 0.05, 0.015);     // Half_bit
}

TEST(LevelController, MusicRotationPausesWithTheMenuButItsRunningStepFinishes) {
  Game g(12);
  g.w->st.music = 0;
  g.w->st.musicrandomizer = 0;
  g.enter("room1Maingame");
  // Wait for the first pick, then run the rotation from a known count.
  const SoundId chosen[4] = {g.w->reg().sound("Half_bit"), g.w->reg().sound("Killing_Time"),
                             g.w->reg().sound("Take_the_Lead"), g.w->reg().sound("Zap_Beat")};
  auto any_playing = [&] {
    for (SoundId s : chosen)
      if (g.w->pf.sound_playing(s)) return true;
    return false;
  };
  // A frame's pick can fail and be tried again, so the wait is open-ended up to 300 frames and
  // stops at the first track heard.
  for (int i = 0; i < 300 && !any_playing(); ++i) g.frames(1);
  ASSERT_TRUE(any_playing());
  g.w->st.randomizecount = 100;
  g.frames(40);  // 4 every 2 frames
  // Forty frames hold 20 steps of 4, so 100 becomes 180. The lower bound of 176 allows for one
  // step less, depending on where in its two-frame cycle the rotation stood.
  EXPECT_GE(g.w->st.randomizecount, 176);
  EXPECT_LE(g.w->st.randomizecount, 180);
  const double before = g.w->st.randomizecount;
  g.w->st.drawinfoonexit = 1;
  g.frames(10);
  // The step that was already running adds its 4 even with the menu open; nothing more.
  const double paused = g.w->st.randomizecount;
  EXPECT_LE(paused, before + 4);
  // A rotation still running would add 20 in these ten frames, so exact equality proves the pause.
  g.frames(10);
  EXPECT_EQ(g.w->st.randomizecount, paused);
}

TEST(LevelController, PointsFlashSitsBesideThePointerAndClearsOnTheBeat) {
  Game g(13);
  g.enter("room1Maingame");
  // The pointer is at (mx, my) and the text is expected at (tx, ty), 32 pixels away along one
  // axis: 40 + 32 = 72 at the left edge, 380 - 32 = 348 at the right.
  struct Case {
    double mx, my, tx, ty;
  } cases[] = {
      {40, 300, 72, 300},    // near the left edge: to the right
      {380, 300, 348, 300},  // near the right edge: to the left
      {200, 30, 200, 62},    // near the top: below
      {200, 300, 200, 268},  // elsewhere: above
      {40, 30, 72, 30},      // the left edge wins over the top
  };
  // The controller's beat: its first draw (frame 1) arms 15 frames, so clears fall on 16, 31...
  g.frames(16);
  // Each case takes one frame. The five must fit between the beats of frames 16 and 31, or a clear
  // would wipe the value under test.
  for (const Case& c : cases) {
    g.w->st.scoreflashdisplay = 15;
    g.w->step({InputEvent{InputEvent::Move, c.mx, c.my}});
    EXPECT_EQ(g.text_at(c.tx, c.ty), "+15") << c.mx << "," << c.my;
  }
  // The count is worked out from frame(), so adding a case above does not shift the beat check. At
  // frame 21, for example, 31 - 21 - 1 = 9 frames run.
  g.frames(31 - int(g.w->frame()) - 1);  // up to frame 30: still shown
  EXPECT_EQ(g.w->st.scoreflashdisplay, 15);
  g.frames(1);  // frame 31: the beat clears it
  EXPECT_EQ(g.w->st.scoreflashdisplay, 0);
  g.w->st.scoreflashdisplay = 1;  // a value of 1 is never shown
  g.w->step({InputEvent{InputEvent::Move, 200, 300}});
  // This is where the +15 stood for the same pointer position, so an empty text means the value
  // was held back, not drawn elsewhere.
  EXPECT_EQ(g.text_at(200, 268), "");
}

// Main and dumper take half the clock off the points: 30 + 10 - 45 / 2 = 17.5. The other modes add
// timescore instead: 40 + 12 = 52, even where the time row itself stays empty.
TEST(LevelSummary, TimeRowAndTotalByMode) {
  struct Case {
    const char* mode;
    const char* time_row;  // texts at (282, 505), with "-" at (272, 505) for the penalty
    const char* minus;
    const char* total;
  } cases[] = {
      {"main", "22.5", "-", "17.5"}, {"dumper", "22.5", "-", "17.5"}, {"clock", "12", "", "52"},
      {"score", "", "", "52"},       {"sandbox", "", "", "52"},
  };
  for (const Case& c : cases) {
    Game g(14);
    Record& st = g.w->st;
    const std::string m = c.mode;
    g.play(m);
    // The panel is opened and its figures are written only after play() has entered the level. The
    // single step below then draws them.
    st.closesummory = 1;
    st.maingameclock = 45;
    st.timescore = 12;
    st.redtotalscore = 30;
    st.bluetotalscore = 10;
    st.redblockbak = 6;
    st.yellowblockbak = 0;
    st.blueblockbak = 3;
    g.w->step({});
    EXPECT_EQ(g.text_at(282, 505), c.time_row) << m;
    EXPECT_EQ(g.text_at(272, 505), c.minus) << m;
    EXPECT_EQ(g.text_at(282, 546), c.total) << m;
    EXPECT_EQ(g.text_at(126, 240), "6") << m;   // red row: start-of-level count
    EXPECT_EQ(g.text_at(282, 240), "30") << m;  // and its points
    EXPECT_EQ(g.text_at(126, 360), "") << m;    // no yellow at the start: no yellow row
    EXPECT_EQ(g.text_at(126, 440), "3") << m;   // blue row shown
    EXPECT_EQ(g.text_at(210, 565), "Click to continue.") << m;
  }
}

// The two clocks get different values, so the text tells which one was read: 17 from
// maingameclock, 99 from beatclocktime.
TEST(LevelController, TimeFieldByMode) {
  struct Case {
    const char* mode;
    const char* shown;  // at (210, 613)
  } cases[] = {{"main", "17"}, {"dumper", "17"}, {"clock", "99"}, {"score", ""}, {"sandbox", ""}};
  for (const Case& c : cases) {
    Game g(15);
    Record& st = g.w->st;
    const std::string m = c.mode;
    g.play(m);
    st.maingameclock = 17;
    st.beatclocktime = 99;
    st.clockcounter = 0;
    g.w->step({});
    EXPECT_EQ(g.text_at(210, 613), c.shown) << m;
  }
}

TEST(LevelController, OnlyOneControllerRunsAndTheFirstLoadMarkerClearsTheTrack) {
  Game g(16);
  g.enter("room1Maingame");
  const KindId ctl = g.kind("obj_setep_block");
  // No frame runs before the count, so the surplus controller has to go while it is being created.
  g.w->create(ctl, 0, 640);
  EXPECT_EQ(g.w->count(ctl), 1);
  const KindId marker = g.kind("obj_firstload");
  g.w->st.musicplaying = 3;
  // The marker also does its work on creation, before any frame. It then outlives one frame and is
  // gone after the second.
  g.w->create(marker, 0, 640);
  EXPECT_EQ(g.w->st.musicplaying, 0);
  EXPECT_EQ(g.w->st.firstload, 1);
  g.frames(1);
  EXPECT_EQ(g.w->count(marker), 1);
  g.frames(1);
  EXPECT_EQ(g.w->count(marker), 0);
}

TEST(LevelController, FixedTrackRestartsWheneverItStops) {
  Game g(17);
  g.w->st.music = 0;
  g.w->st.musicrandomizer = 1;
  // Track 2 is Killing_Time, by the same numbering as in the pick test above. With musicrandomizer
  // at 1 that choice is kept and not drawn anew.
  g.w->st.musicplaying = 2;
  g.enter("room1Maingame");
  const SoundId killing = g.w->reg().sound("Killing_Time");
  g.frames(1);
  EXPECT_TRUE(g.w->pf.sound_playing(killing));
  // Stopping the track by hand stands in for its running out. One frame must be enough to start it
  // again.
  g.w->pf.sound_stop(killing);
  g.frames(1);
  EXPECT_TRUE(g.w->pf.sound_playing(killing));
  g.w->st.music = 1;  // music off: nothing starts it again
  g.w->pf.sound_stop(killing);
  g.frames(5);
  EXPECT_FALSE(g.w->pf.sound_playing(killing));
}

TEST(LevelEnd, FireworksTickChancesAndTheirHaptics) {
  Game g(18, DeviceKind::Android);
  g.enter("room1Maingame");
  ASSERT_EQ(g.w->st.vibrations, 1);
  // An empty board: no block sets the controller's haptics timer to its own 2 frames.
  g.w->remove_all_silently(g.kind("obj_block_controler"));
  Entity& check = g.w->create(g.kind("objEndLevelCheck"), 0, 640);
  Entity* ctl = g.w->first(g.kind("obj_setep_block"));
  ASSERT_NE(ctl, nullptr);
  g.w->pf.recording = true;
  const int ticks = 20000;
  int first_row = 0, mortar_bursts = 0, haptic73 = 0, haptic79 = 0, armed14 = 0, buzz_ticks = 0;
  for (int i = 0; i < ticks; ++i) {
    g.w->st.closesummory = 0;
    g.w->st.fireworkshow = 1;  // the show is running
    // Setting the alarm to 1 makes the check tick in every frame, so 20000 frames give 20000
    // independent chances.
    g.w->set_alarm(check, 0, 1);
    // Events pile up while recording is on, so a tick that did not clear them would count the
    // bursts of earlier ticks again.
    g.w->pf.events.clear();
    g.frames(1);
    bool buzz = false;
    for (const PfEvent& ev : g.w->pf.events) {
      if (ev.type == PfEvent::Effect && Fx(ev.a) == Fx::Firework) {
        // A row is recognised by a place no other row uses. The mortar row fires three bursts at
        // (288, 288), which is why its count is divided by 3 below.
        if (ev.x == 234 && ev.y == 256) ++first_row;
        if (ev.x == 288 && ev.y == 288) ++mortar_bursts;
      }
      // The comma joins both actions under the one condition, so buzz is set only when the haptic
      // matches.
      if (ev.type == PfEvent::Haptic && ev.a == 73) ++haptic73, buzz = true;
      if (ev.type == PfEvent::Haptic && ev.a == 79) ++haptic79, buzz = true;
    }
    buzz_ticks += buzz;
    if (buzz && g.w->alarm(*ctl, 1) == 14) ++armed14;
  }
  // About 444 hits are expected in 20000 ticks, and a fifth of that, some 89, is allowed either
  // way.
  EXPECT_NEAR(first_row / double(ticks), 1.0 / 45, 0.2 / 45);
  EXPECT_EQ(haptic73, first_row);  // its row's haptic effect comes with it
  EXPECT_NEAR(mortar_bursts / 3.0 / ticks, 1.0 / 65, 0.25 / 65);
  EXPECT_EQ(haptic79 * 3, mortar_bursts);
  EXPECT_EQ(armed14, buzz_ticks);  // every buzzing tick set the controller's stop timer
  // While the summary is open the tick does nothing.
  g.w->st.closesummory = 1;
  // The same forced tick runs once more, so the open summary is the only thing that can hold the
  // effects back.
  g.w->set_alarm(check, 0, 1);
  g.w->pf.events.clear();
  g.frames(1);
  for (const PfEvent& ev : g.w->pf.events) EXPECT_NE(ev.type, PfEvent::Effect);
}

TEST(BlockDrop, DropsComeAtTheirOddsOnlyInColoursStillOnTheBoard) {
  Game g(19);
  Record& st = g.w->st;
  st.maingamestarted = 0;
  st.dumpermode = 1;
  st.diffsetting = 1;
  g.enter("dumperlevel");
  const KindId red = g.kind("obj_redblock"), blue = g.kind("obj_blueblock");
  g.w->remove_all_silently(g.kind("obj_block_controler"));
  // These two blocks are the only colours on the board, so only red and blue may drop. They are
  // told apart from dropped blocks by address.
  Entity& keep_red = g.w->create(red, 0, 576);
  Entity& keep_blue = g.w->create(blue, 32, 576);
  const int frames = 30000;
  int drops[2] = {};
  for (int f = 0; f < frames; ++f) {
    g.frames(1);
    int i = 0;
    for (KindId k : {red, blue}) {
      g.w->each(k, [&](Entity& e) {
        if (&e == &keep_red || &e == &keep_blue) return;
        // A speed of 4 in direction 270 adds 4 to y each frame, so a block seen at 36 started at
        // 32.
        EXPECT_EQ(e.y(), 36);  // dropped at the top row, one frame of motion since
        EXPECT_EQ(std::fmod(e.x(), 32.0), 0);
        EXPECT_EQ(e.speed, 4);
        EXPECT_EQ(e.direction, 270);
        ++drops[i];
        // Each drop is taken away in the frame it appears, so it is counted once and never lands
        // or changes which colours are on the board.
        g.w->remove_silently(e);
      });
      ++i;
    }
    // This is the check on the colours: a drop of any other colour is not removed above and would
    // raise the count to 3.
    EXPECT_EQ(g.w->count(g.kind("obj_block_controler")), 2);
  }
  // Some 106 red and 93 blue drops are expected in 30000 frames, hence the wide tolerance of a
  // quarter.
  EXPECT_NEAR(drops[0] / double(frames), 0.265 / 75, 0.25 * 0.265 / 75);
  EXPECT_NEAR(drops[1] / double(frames), 0.232 / 75, 0.25 * 0.232 / 75);
}

TEST(LevelCounter, GameOverTurnsEveryBlockInertAndLeavesForTheHighScores) {
  Game g(20);
  g.w->st.diffsetting = 8;
  g.enter("room1Maingame");
  const KindId block = g.kind("obj_block_controler"), dead = g.kind("obj_gameoverblock");
  const int n = g.w->count(block);
  ASSERT_EQ(n, 247);
  // The blocks are counted before a frame runs, so the conversion must be complete on return. Only
  // the change of screen waits for the next frame.
  levels::game_over(*g.w);
  EXPECT_EQ(g.w->count(block), 0);
  EXPECT_EQ(g.w->count(dead), n);
  EXPECT_EQ(g.w->count(g.kind("obj_Game_HUD")), 0);
  g.frames(1);
  EXPECT_EQ(g.w->screen_name(), "HighScores");
}

TEST(LevelLost, EachModesPanelSaysItsLinesOverTheBoardWithTheDevicesWord) {
  struct Line {
    double y;
    const char* text;
  };
  struct Case {
    const char* screen;
    // Pointers to members let one loop set the mode and the loss of either case, though the fields
    // have different names.
    double Record::*mode;
    double Record::*lost;
    DeviceKind device;
    std::vector<Line> lines;
  } cases[] = {
      {"room1Maingame",
       &Record::maingamestarted,
       &Record::levellost,
       DeviceKind::Desktop,
       {{350, "You are unable to complete"},
        {372, "the level. better luck next time."},
        {425, "Click to restart level."}}},
      {"dumperlevel",
       &Record::dumpermode,
       &Record::dumplevellost,
       DeviceKind::Android,
       {{335, "To many blocks have reached"},
        {357, "the top, you have lost."},
        {379, "Better luck next time."},
        {430, "Tap to restart level."}}},
  };
  for (const Case& c : cases) {
    Game g(21, c.device);
    g.w->st.*c.mode = 1;
    g.enter(c.screen);
    g.frames(2);
    EXPECT_EQ(g.text_at(208, c.lines.front().y), "") << c.screen << ": no panel before a loss";
    g.w->st.*c.lost = 1;
    g.frames(1);
    for (const Line& l : c.lines) EXPECT_EQ(g.text_at(208, l.y), l.text) << c.screen;
    // The white panel goes over the play, on the panel layer.
    bool panel = false;
    for (const DrawItem& d : g.w->draws())
      panel = panel || (d.type == DrawItem::Rect && d.layer == Layer::Panel && d.color == kWhite &&
                        d.x == 0 && d.y == 325 && d.x2 == 420 && d.y2 == 475);
    EXPECT_TRUE(panel) << c.screen;
  }
}

TEST(AnyBlockPlacer, EachPlacedBlockCostsItsShareOfTheBudget) {
  Game g(21);
  Record& st = g.w->st;
  st.diffsetting = 8;
  g.enter("room1Maingame");
  // A free bottom row: thirteen free cells, and no block above two free cells to crack.
  const KindId block = g.kind("obj_block_controler"), any = g.kind("obj_anyblock_bonus"),
               maker = g.kind("obj_anyblockmaker");
  // Each probe lies one pixel inside a cell of the row at y 576, and the steps of 32 from 0 to 384
  // visit all thirteen cells.
  for (double x = 0; x <= 384; x += 32)
    if (Entity* e = g.w->instance_position(x + 1, 577, block)) g.w->remove_silently(*e);
  int placed = 0;
  for (int f = 0; f < 40000 && placed < 3; ++f) {
    // The maker does not have to survive its attempt, so a new one is put in whenever none is
    // left.
    if (!g.w->exists(maker)) g.w->create(maker, 0, 0);
    const int before = g.w->count(any);
    const double budget = st.anyblockcounter;
    g.frames(1);
    if (g.w->count(any) > before) {
      ++placed;
      const double spent = st.anyblockcounter - budget;
      EXPECT_TRUE(spent == 76 || spent == 77) << spent;  // the cost, and maybe a budget tick
      Entity* a = g.w->first(any);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->y(), 576);
      // Removing the placed block frees its cell and brings the count back to zero, so the next
      // placement shows as a rise again.
      g.w->remove_all_silently(any);
    }
  }
  EXPECT_EQ(placed, 3);
}

// Every row of the fireworks table: its bursts (kind, place, colour, medium size) come
// together, at the row's odds, with the row's haptic effect and nothing else.
TEST(LevelEnd, EveryFireworksRowBurstsWhereItsRowSaysWithItsHaptic) {
  struct B {
    Fx fx;
    double x, y;
    Color c;
  };
  struct Row {
    int odds;
    std::vector<B> bursts;
    int haptic;  // 0: none
  };
  const Fx F = Fx::Firework;
  // Rows may share a burst, such as the one at (178, 234) in the two rows with haptics 80 and 82,
  // but their second bursts differ in colour. Each row keeps at least one burst of its own, so a
  // match on all its bursts cannot come from another row.
  const std::vector<Row> rows = {
      {45, {{F, 234, 256, rgb(255, 0, 0)}, {F, 156, 64, rgb(0, 255, 0)}}, 73},
      {35, {{F, 276, 256, rgb(0, 255, 0)}, {F, 312, 64, rgb(255, 128, 0)}}, 0},
      {55, {{F, 276, 345, rgb(255, 128, 0)}, {F, 156, 64, rgb(128, 255, 0)}}, 76},
      {65, {{F, 32, 480, rgb(64, 0, 64)}, {F, 48, 420, rgb(255, 128, 0)}}, 0},
      {34, {{F, 178, 234, rgb(64, 0, 64)}, {F, 198, 276, rgb(255, 128, 255)}}, 80},
      {24, {{F, 48, 64, rgb(64, 128, 128)}, {F, 64, 48, rgb(128, 128, 128)}}, 0},
      {26, {{F, 128, 65, rgb(0, 255, 64)}, {Fx::Explosion, 135, 56, rgb(0, 0, 160)}}, 81},
      {34, {{F, 96, 128, rgb(255, 255, 0)}, {F, 112, 96, rgb(0, 0, 255)}}, 0},
      {25, {{F, 223, 456, rgb(0, 255, 64)}, {F, 245, 478, rgb(0, 128, 192)}}, 75},
      {26, {{F, 267, 496, rgb(255, 0, 128)}, {F, 245, 478, rgb(0, 0, 255)}}, 0},
      {29, {{F, 178, 234, rgb(64, 0, 64)}, {F, 198, 276, rgb(255, 0, 0)}}, 82},
      {65,
       {{F, 288, 288, rgb(128, 128, 0)},
        {F, 288, 288, rgb(128, 128, 128)},
        {F, 288, 288, rgb(255, 255, 255)}},
       79},
  };
  Game g(22, DeviceKind::Android);
  g.enter("room1Maingame");
  ASSERT_EQ(g.w->st.vibrations, 1);
  g.w->remove_all_silently(g.kind("obj_block_controler"));
  Entity& check = g.w->create(g.kind("objEndLevelCheck"), 0, 640);
  g.w->pf.recording = true;
  const int ticks = 40000;
  std::vector<int> seen(rows.size(), 0);
  for (int t = 0; t < ticks; ++t) {
    g.w->st.closesummory = 0;
    g.w->st.fireworkshow = 1;
    g.w->set_alarm(check, 0, 1);
    g.w->pf.events.clear();
    g.frames(1);
    std::vector<PfEvent> effects;
    std::vector<int> haptics;
    for (const PfEvent& ev : g.w->pf.events) {
      if (ev.type == PfEvent::Effect) effects.push_back(ev);
      if (ev.type == PfEvent::Haptic) haptics.push_back(ev.a);
    }
    size_t bursts = 0;
    std::vector<int> want_haptics;
    for (size_t r = 0; r < rows.size(); ++r) {
      bool all = true;
      for (const B& b : rows[r].bursts) {
        bool found = false;
        // A burst must match in effect, place, colour and size, the size being read from the low
        // four bits of b.
        for (const PfEvent& ev : effects)
          found |= Fx(ev.a) == b.fx && ev.x == b.x && ev.y == b.y && ev.color == b.c &&
                   FxSize(ev.b & 15) == FxSize::Medium;
        all &= found;
      }
      // A row with only some of its bursts is not counted, so its strays make the number of
      // effects exceed the sum and fail the assertion below.
      if (!all) continue;
      ++seen[r];
      bursts += rows[r].bursts.size();
      if (rows[r].haptic) want_haptics.push_back(rows[r].haptic);
    }
    ASSERT_EQ(effects.size(), bursts) << "tick " << t;  // no burst outside a whole row
    // Several rows can fire in one tick, and only which haptics came matters, not their order. If
    // the first and last rows meet, five bursts and the haptics 73 and 79 are expected.
    std::sort(haptics.begin(), haptics.end());
    std::sort(want_haptics.begin(), want_haptics.end());
    ASSERT_EQ(haptics, want_haptics) << "tick " << t;
  }
  // The rarest rows, at 1 in 65, should come up about 615 times in 40000 ticks, give or take a
  // quarter.
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_NEAR(seen[r] / double(ticks), 1.0 / rows[r].odds, 0.25 / rows[r].odds) << "row " << r;
}

}  // namespace
}  // namespace cubi
