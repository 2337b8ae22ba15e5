// Tutorial: the texts as drawn on each device, the step-8 count and the step-13 reset, the
// tutorial-rows unlock by device, the green-line hint of step 14, and the first-time hint's
// write of "global6".
#include "progress/tutorial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/world.h"
#include "sim/script.h"
#include "sim_game.h"
#include "state/startup.h"

namespace cubi {
namespace {

// Steps a world by hand through one tutorial or hint screen. Tests enter a screen, drive it with
// tap, secondary or to_step, then read the counters, the last frame's draws or the recorded
// platform events. Setting a step directly in w->st skips the taps that lead to it.
struct Game : SimGame {
  explicit Game(DeviceKind device = DeviceKind::Desktop) : SimGame(sim_setup(device)) {}
  // Hides SimGame::enter, which is not virtual, so a call through a SimGame reference would leave
  // the flag unset. The flag goes in before the screen is entered, so what runs on entry already
  // sees it.
  void enter(const std::string& screen) {
    if (screen == "tutorial_room") w->st.tutorial = 1;  // as its button sets it
    SimGame::enter(screen);
  }
  // Press and release go in separate steps, so one tap takes two frames.
  void tap() {
    w->step({InputEvent(InputEvent::Press, 208, 100)});
    w->step({InputEvent(InputEvent::Release, 208, 100)});
  }
  void secondary(double x, double y) { w->step({InputEvent(InputEvent::Secondary, x, y)}); }
  // Taps until the tutorial shows `step`.
  void to_step(int step) {
    // Gives up after 40 taps (80 frames), so a step that taps cannot leave fails instead of
    // hanging. If the tutorial is already past the step, nothing is tapped and the assertion
    // fails; it ends only this helper, not the calling test.
    for (int i = 0; i < 40 && w->st.tutinfo < step; ++i) tap();
    ASSERT_EQ(w->st.tutinfo, step);
  }
  // Counts events recorded since the list was last cleared; an empty s matches every event of the
  // type.
  int count(PfEvent::Type t, const std::string& s = "") {
    int n = 0;
    for (const PfEvent& ev : w->pf.events)
      if (ev.type == t && (s.empty() || ev.s == s)) ++n;
    return n;
  }
};

TEST(TutorialTexts, TapWordingOnPhonesClickWordingOnDesktops) {
  struct Case {
    DeviceKind device;
    const char* prompt;
    const char* exit;
    const char* line14a;
    const char* line14b;
  };
  const Case cases[] = {
      {DeviceKind::Desktop, "Click to continue.", "Click to exit.", "Right click",
       "either side of the green line. "},
      {DeviceKind::Android, "Tap to continue.", "Tap to exit.", "Double tap either",
       "side of the green line. "},
      {DeviceKind::Ios, "Tap to continue.", "Tap to exit.", "Double tap either",
       "side of the green line. "},
  };
  for (const Case& c : cases) {
    bool phone = c.device != DeviceKind::Desktop;
    for (int step = 1; step <= 17; ++step) {
      auto lines = tutorial_lines(step, phone);
      ASSERT_FALSE(lines.empty()) << step;
      // These two steps end without a prompt: 12 waits for its blocks to be destroyed, and 14 does
      // not move on when its green block goes.
      if (step == 12 || step == 14) continue;
      EXPECT_EQ(lines.back(), step == 17 ? c.exit : c.prompt) << step;
    }
    EXPECT_EQ(tutorial_lines(14, phone), (std::vector<std::string>{c.line14a, c.line14b}));
    EXPECT_EQ(tutorial_lines(12, phone),
              (std::vector<std::string>{"swipe colored blocks into the",
                                        "flashing blocks, to destroy them. "}));
    EXPECT_EQ(tutorial_lines(1, phone).front(), "Welcome to the Cubimora Tutorial");

    Game g(c.device);
    g.enter("tutorial_room");
    g.frames(1);
    EXPECT_TRUE(g.drew("Welcome to the Cubimora Tutorial"));
    EXPECT_TRUE(g.drew(c.prompt));
    EXPECT_TRUE(g.drew("0"));  // the clock
  }
}

TEST(TutorialTexts, TheBoxFitsItsPanel) {
  // Lines of the box are at most 34 characters, so they stay inside the black panel.
  for (bool phone : {false, true})
    for (int step = 1; step <= 17; ++step) {
      auto lines = tutorial_lines(step, phone);
      EXPECT_LE(lines.size(), 9u) << step;
      for (const std::string& l : lines) EXPECT_LE(l.size(), 34u) << step << ": " << l;
    }
  // And as drawn: every line of a box lies inside the black part of the box.
  Game g;
  g.enter("tutorial_room");
  for (int step = 1; step <= 17; ++step) {
    if (step == 12 || step == 14) continue;
    // Set directly, as only the drawing of the step matters here.
    g.w->st.tutinfo = step;
    g.frames(1);
    int lines = 0;
    // Colour and height pick out the box's lines from the other texts on the screen.
    for (const DrawItem& d : g.w->draws())
      if (d.type == DrawItem::Text && d.color == kYellow && d.y < 600) {
        ++lines;
        EXPECT_GE(d.y, 192) << step << ": " << d.text;
        EXPECT_LE(d.y + 20, 512) << step << ": " << d.text;
        EXPECT_GE(d.x, 16);
        EXPECT_LE(d.x, 400);
      }
    // Without this a step that drew nothing would pass, since the checks above run only for lines
    // found.
    EXPECT_GE(lines, 2) << step;
  }
}

// The count made on step 8 must survive until step 13 is left, where fewer than six is dropped to
// 0 and six stays 6.
TEST(Tutorial, FiveLinesOnStep8AreResetOnStep13AndSixAreKept) {
  for (int lines : {5, 6}) {
    Game g(DeviceKind::Android);
    g.enter("tutorial_room");
    g.to_step(8);
    g.tap();
    ASSERT_EQ(g.w->count(g.kind("obj_block_controler")), 18);
    // One press for each line; the five-line run leaves out the last, at (144, 560).
    const double ends[6][2] = {{48, 592},  {144, 592}, {240, 592},
                               {336, 592}, {48, 560},  {144, 560}};
    for (int i = 0; i < lines; ++i) g.secondary(ends[i][0], ends[i][1]);
    EXPECT_EQ(g.w->st.achblocksdestroyed, lines);
    // Cleared so that the count covers just the next three frames.
    g.w->pf.events.clear();
    g.frames(3);
    // On Android the tutorial-rows unlock goes out every frame once six lines are counted.
    EXPECT_EQ(g.count(PfEvent::PostAchievement, "test-achievement-5"), lines == 6 ? 3 : 0);
    g.frames(90);
    // Five lines are enough to move on: both runs reach step 9 with no blocks left.
    EXPECT_EQ(g.w->st.tutinfo, 9);
    EXPECT_EQ(g.w->count(g.kind("obj_block_controler")), 0);
    g.to_step(11);
    g.tap();
    g.frames(1);
    EXPECT_EQ(g.w->count(g.kind("objTut_dud_block")), 10);  // the one on the red block is gone
    EXPECT_EQ(g.w->st.tutinfo, 12);
    // Stands in for the swipes; the next frame finds no such block and moves to step 13.
    g.w->destroy_all(g.kind("objTut_dud_block"));
    g.frames(1);
    EXPECT_EQ(g.w->st.tutinfo, 13);
    g.tap();
    EXPECT_EQ(g.w->st.tutinfo, 14);
    EXPECT_EQ(g.w->st.achblocksdestroyed, lines == 6 ? 6 : 0);
  }
}

TEST(Tutorial, TheRowsUnlockIsAndroidOnly) {
  for (DeviceKind d : {DeviceKind::Desktop, DeviceKind::Ios, DeviceKind::Android}) {
    Game g(d);
    g.enter("tutorial_room");
    g.w->st.tutinfo = 2;  // step 1 holds the count at 0
    g.w->st.achblocksdestroyed = 6;
    g.w->pf.events.clear();
    g.frames(4);
    // No name is given, so the other devices must post no achievement at all. On Android four
    // frames give four posts.
    EXPECT_EQ(g.count(PfEvent::PostAchievement), d == DeviceKind::Android ? 4 : 0);
  }
}

TEST(Tutorial, TheGreenLineHintGoesWithTheLastGreenBlock) {
  Game g;
  g.enter("tutorial_room");
  g.w->st.tutinfo = 13;
  // Tapped from 13 rather than set to 14, so the game makes the change of step itself.
  g.tap();
  ASSERT_EQ(g.w->st.tutinfo, 14);
  g.frames(1);
  EXPECT_TRUE(g.drew("Right click"));
  int arrows = 0;
  SpriteId arrow = g.w->reg().find_sprite("sprTut_arrow");
  for (const DrawItem& d : g.w->draws())
    if (d.type == DrawItem::Sprite && d.sprite == arrow) {
      ++arrows;
      EXPECT_TRUE(d.x == 224 || d.x == 288) << d.x;
    }
  EXPECT_EQ(arrows, 2);
  g.secondary(240, 592);
  g.frames(1);
  EXPECT_EQ(g.w->count(g.kind("obj_greenblock")), 0);
  // Other blocks remain, so the hint depends on the green one and not on an empty board.
  EXPECT_GT(g.w->count(g.kind("obj_block_controler")), 0);
  EXPECT_FALSE(g.drew("Right click"));
  EXPECT_EQ(g.w->st.tutinfo, 14);
}

TEST(FirstTimeHint, TwoCrossingsThenGlobal6IsWrittenOnce) {
  Game g;
  g.enter("Cus_level2");
  ASSERT_EQ(g.w->count(g.kind("objfirst_time_hints")), 1);
  g.frames(1);
  bool drawn = false;
  for (const DrawItem& d : g.w->draws())
    if (d.type == DrawItem::Text && d.text == kFirstTimeHint) {
      drawn = true;
      EXPECT_EQ(d.color, kBlack);
      EXPECT_EQ(d.y, 64);
    }
  // The colour and height checks run only if the text is found, so this makes sure it was.
  EXPECT_TRUE(drawn);
  g.w->pf.events.clear();
  // With the frame already run this makes 2099, the last without a write; the flag and the write
  // both come on the 2100th.
  g.frames(2098);
  EXPECT_EQ(g.count(PfEvent::Write), 0);
  EXPECT_EQ(g.w->st.firsttimetutoral, 0);
  g.frames(1);
  EXPECT_EQ(g.w->st.firsttimetutoral, 1);
  EXPECT_EQ(g.count(PfEvent::Write), 1);
  std::string settings;
  ASSERT_TRUE(g.w->pf.file_read("cubimorasettings.ini", settings));
  EXPECT_NE(settings.find("global6"), std::string::npos) << settings;
  g.frames(10);
  // Still one after ten more frames: the hint is gone and does not write again.
  EXPECT_EQ(g.count(PfEvent::Write), 1);
  EXPECT_EQ(g.w->count(g.kind("objfirst_time_hints")), 0);
}

}  // namespace
}  // namespace cubi
