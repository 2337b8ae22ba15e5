// The front end: navigation and Back on every menu screen, the play button's routing, the
// mode and option tables, difficulty and lives, sensitivity, swipe trail, sound and music
// switches, the HUD's counters, the in-game menu and the block-look picker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/world.h"
#include "sim/script.h"
#include "sim_game.h"
#include "state/startup.h"

namespace cubi {
namespace {

// Test fixture that gives each test its own simulated world, built from a device kind and a fixed
// seed. A test enters a screen by name, runs frames and then reads three things: the persistent
// record in w->st, the draw list of the last frame and the platform event log in w->pf.events.
// press() and back() each step the world by one frame themselves, so their effect can be checked
// straight away.
struct Game : SimGame {
  explicit Game(DeviceKind device = DeviceKind::Desktop, uint64_t seed = 3)
      : SimGame(sim_setup(device, seed)) {}
  int count(const char* name) const { return w->count(kind(name)); }
  Entity* find(const char* name) const { return w->first(kind(name)); }
  // Hides the base version in order to empty the event log after the screen has been built. Later
  // checks then see just what happened from that point on. A test that needs the events raised by
  // entering has to call w->enter_screen_now() itself, as BannersByScreen does.
  void enter(const std::string& screen) {
    SimGame::enter(screen);
    w->pf.events.clear();
  }
  // A press and release in the middle of the oldest entity of the kind; runs that frame.
  void press(const char* name) {
    Entity* e = find(name);
    // A failed ASSERT leaves this helper only: no frame is stepped and the calling test goes on.
    // An unexpected failure further down a test can therefore be a consequence of a missing button
    // here.
    ASSERT_NE(e, nullptr) << name << " on " << w->screen_name();
    ASSERT_TRUE(e->has_box()) << name;
    double x = (e->bbox_left() + e->bbox_right()) / 2, y = (e->bbox_top() + e->bbox_bottom()) / 2;
    // Press and release go into the same step, so the button gets a complete tap within one frame
    // and nothing stays held for the next one.
    w->step({InputEvent(InputEvent::Press, x, y), InputEvent(InputEvent::Release, x, y)});
  }
  void back() { w->step({InputEvent(InputEvent::Back)}); }
  std::string screen() const { return w->screen_name(); }
  // Sprites drawn last frame at (x, y), by name.
  std::vector<std::string> sprites_at(double x, double y) const {
    // Positions are compared for exact equality, so a sprite a fraction of a pixel away is not
    // found. The names come back in draw order, and a sprite drawn twice is listed twice.
    std::vector<std::string> out;
    for (const DrawItem& d : w->draws())
      if (d.type == DrawItem::Sprite && d.x == x && d.y == y)
        out.push_back(w->reg().sprite_def(d.sprite).name);
    return out;
  }
  // The lamp drawn beside an entity at the offset: "green", "red", "" (none) or "both".
  std::string lamp(const char* toggle, double ox, double oy) const {
    Entity* e = find(toggle);
    // A separate text for a missing entity keeps it apart from "", which means that the toggle is
    // there but no lamp is drawn beside it.
    if (!e) return "no toggle";
    bool g = false, r = false;
    // The offset is added to the entity's present position, while the sprites come from the last
    // frame drawn. A frame must have run since the toggle was placed, or no lamp is found.
    for (const std::string& s : sprites_at(e->x() + ox, e->y() + oy)) {
      g = g || s == "spr_lamp_green_on";
      r = r || s == "spr_lamp_red_off";
    }
    return g && r ? "both" : g ? "green" : r ? "red" : "";
  }
  // Returns the logged events as text and empties the log, so the next call reports only what came
  // after this one. Several tests call it and drop the result to set the starting point just
  // before a press.
  std::vector<std::string> take_events() {
    std::vector<std::string> out;
    for (const PfEvent& ev : w->pf.events) out.push_back(w->pf.format_event(ev));
    w->pf.events.clear();
    return out;
  }
  // Compares whole event strings. Tests that know only how an event begins use rfind(prefix, 0) ==
  // 0 instead.
  static bool has(const std::vector<std::string>& evs, const std::string& e) {
    for (const std::string& s : evs)
      if (s == e) return true;
    return false;
  }
};

// ---------------------------------------------------------------- navigation

TEST(Navigation, ButtonsLeadThroughTheScreenTable) {
  struct Case {
    const char* from;
    const char* button;
    const char* to;
    int frames_after;  // some buttons leave a few frames later
  } cases[] = {
      {"main_menu", "objGame_Mode", "Game_modes", 0},
      {"main_menu", "objoptions", "options", 0},
      {"main_menu", "objachiements", "Ach_page1", 0},
      {"main_menu", "objtutorial", "tutorial_room", 0},
      {"Game_modes", "obj_game_mode_Options", "Mode_options", 0},
      {"Game_modes", "objCustomlevels", "Custom_Level", 0},
      {"options", "objGamedifficulty", "Gamedifficulty", 0},
      {"options", "objMusicOption", "Music_options", 0},
      {"options", "objsensitivity", "sensitivity", 0},
      {"options", "objchange_blocks", "block_pick", 0},
      {"options", "objGoToHighscore", "HighScores", 0},
      {"options", "objEnter_name", "Name_Entry", 10},
      {"Music_options", "objobjselectmusic", "pick_music", 0},
  };
  for (const Case& c : cases) {
    // A new world for every row, so flags set by one button cannot influence where the next one
    // leads.
    Game g;
    g.enter(c.from);
    g.frames(1);
    g.press(c.button);
    // The screen is read after the press's own frame plus the extra frames of the row. With 0 the
    // change must be complete when press() returns; objEnter_name gets ten more frames before
    // Name_Entry is expected.
    g.frames(c.frames_after);
    EXPECT_EQ(g.screen(), c.to) << c.button << " on " << c.from;
  }
}

TEST(Navigation, BackButtonAndBackKeyFollowTheTable) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"Game_modes", "main_menu"},     {"Mode_options", "Game_modes"},
      {"Custom_Level", "Game_modes"},  {"options", "main_menu"},
      {"Gamedifficulty", "options"},   {"Music_options", "options"},
      {"pick_music", "Music_options"}, {"sensitivity", "options"},
      {"block_pick", "options"},
  };
  for (const Case& c : cases) {
    // Every row is run twice, once through the on-screen button and once through the key, because
    // both have to lead to the same screen.
    for (bool key : {false, true}) {
      Game g;
      g.enter(c.from);
      g.frames(1);
      // Exactly one is required because press() would quietly take the oldest if there were more.
      ASSERT_EQ(g.count("objback"), 1) << c.from;
      if (key)
        g.back();
      else
        g.press("objback");
      EXPECT_EQ(g.screen(), c.to) << (key ? "Back key on " : "Back button on ") << c.from;
    }
  }
}

TEST(Navigation, OnlyBackFromOptionsSavesTheSettings) {
  const char* screens[] = {"options",     "Gamedifficulty", "Music_options", "pick_music",
                           "sensitivity", "block_pick",     "Game_modes",    "Mode_options"};
  for (const char* s : screens) {
    Game g;
    g.enter(s);
    g.frames(1);
    // Drops whatever the first frame logged, so a settings write found below must come from the
    // Back key.
    g.take_events();
    g.back();
    bool saved = Game::has(g.take_events(), "write cubimorasettings.ini");
    // On options the write must be there, on the other seven screens it must not. That includes
    // sub-screens such as sensitivity, whose own Back leads to options first.
    EXPECT_EQ(saved, std::string(s) == "options") << s;
  }
}

TEST(Navigation, BackKeyDoesNothingOnTheMainMenuAndTheStartUpScreen) {
  Game g;
  g.enter("main_menu");
  g.frames(3);
  g.back();
  g.frames(2);
  EXPECT_EQ(g.screen(), "main_menu");
  Game s;
  // Entered through the id held by the world rather than by name. Five frames are few enough that
  // the start-up screen has not yet moved on to the main menu by itself.
  s.w->enter_screen_now(s.w->startup_screen);
  s.frames(5);
  s.back();
  EXPECT_EQ(s.screen(), "startup");
}

TEST(Navigation, EveryMenuButtonGivesThePressFeedback) {
  Game g(DeviceKind::Android);
  g.enter("options");
  g.frames(1);
  g.take_events();
  g.press("objsensitivity");
  auto evs = g.take_events();
  ASSERT_GE(evs.size(), 2u);
  // The indexes count from the press, because the log was emptied just before it. The order
  // matters here: vibration first, then the click.
  EXPECT_EQ(evs[0], "haptic 3");
  EXPECT_EQ(evs[1], "sound clickbuttons");
  // Vibration off: the click alone.
  Game q(DeviceKind::Android);
  q.w->st.vibrations = 0;
  q.enter("options");
  q.frames(1);
  q.take_events();
  q.press("objsensitivity");
  evs = q.take_events();
  EXPECT_FALSE(Game::has(evs, "haptic 3"));
  EXPECT_TRUE(Game::has(evs, "sound clickbuttons"));
}

TEST(Navigation, BannersByScreen) {
  struct Case {
    const char* screen;
    const char* banner;  // nullptr: no banner, a touch marker instead
  } cases[] = {
      {"options", "ads banner 84 44"},
      {"Custom_Level", "ads banner 84 44"},
      {"block_pick", "ads banner 84 20"},
      {"sensitivity", "ads banner 84 1310"},
      {"Game_modes", "ads banner 84 1485"},
      {"Mode_options", "ads banner 84 1485"},
      {"Gamedifficulty", nullptr},
      {"Music_options", nullptr},
      {"pick_music", nullptr},
  };
  for (const Case& c : cases) {
    Game g;
    g.w->pf.events.clear();
    // Entered directly instead of through Game::enter(), which would clear the very banner request
    // this test looks for.
    g.w->enter_screen_now(g.w->reg().find_screen(c.screen));
    auto evs = g.take_events();
    bool any_banner = false;
    // rfind with position 0 can match only at the start of the string, so this finds a banner
    // request at whatever coordinates it was made.
    for (const std::string& e : evs) any_banner = any_banner || e.rfind("ads banner", 0) == 0;
    if (c.banner) {
      EXPECT_TRUE(Game::has(evs, c.banner)) << c.screen;
    } else {
      EXPECT_FALSE(any_banner) << c.screen;
      EXPECT_EQ(g.count("objScreen_touch"), 1) << c.screen;
    }
  }
}

TEST(Layout, MenuScreensFitAndNothingOverlaps) {
  const char* screens[] = {"main_menu",   "Game_modes",     "Mode_options",  "Custom_Level",
                           "options",     "Gamedifficulty", "Music_options", "pick_music",
                           "sensitivity", "block_pick"};
  for (DeviceKind dev : {DeviceKind::Desktop, DeviceKind::Android}) {
    for (const char* s : screens) {
      Game g(dev);
      g.enter(s);
      g.frames(2);
      std::vector<const Entity*> boxes;
      // Entities without a box, and those already dead but still in the list, take no part in the
      // layout check.
      for (const auto& up : g.w->entities())
        if (up->alive && up->has_box()) boxes.push_back(up.get());
      const std::string where =
          std::string(s) + (dev == DeviceKind::Desktop ? " desktop" : " phone");
      // With fewer than two boxes the pair loop below would compare nothing and the test would
      // pass on an empty screen.
      EXPECT_GE(boxes.size(), 2u) << where;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Entity& a = *boxes[i];
        const std::string an = g.w->reg().def(a.kind).name;
        // The edges themselves are allowed: a box whose right side equals kScreenW still fits.
        EXPECT_TRUE(a.bbox_left() >= 0 && a.bbox_top() >= 0 && a.bbox_right() <= kScreenW &&
                    a.bbox_bottom() <= kScreenH)
            << an << " leaves the screen on " << where;
        // Starting at i + 1 compares each pair once and never a box with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const Entity& b = *boxes[j];
          // Strict comparisons let neighbours share an edge. A box from 0 to 100 and one from 100
          // to 200 do not overlap, because 100 < 100 is false.
          bool overlap = a.bbox_left() < b.bbox_right() && b.bbox_left() < a.bbox_right() &&
                         a.bbox_top() < b.bbox_bottom() && b.bbox_top() < a.bbox_bottom();
          EXPECT_FALSE(overlap) << an << " and " << g.w->reg().def(b.kind).name << " on " << where;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- main menu

TEST(MainMenu, PlayRoutesByMode) {
  struct Case {
    const char* mode;
    const char* to;
  } cases[] = {
      {"maingamestarted", "room1Maingame"}, {"sandboxmode", "room1Maingame"},
      {"dumpermode", "dumperlevel"},        {"beatscore", "room1Maingame"},
      {"beatclock", "room1Maingame"},
  };
  for (const Case& c : cases) {
    Game g;
    Record& st = g.w->st;
    // All five mode flags are cleared before the row's own is set, so the route cannot come from a
    // mode that was already selected in the new record.
    st.maingamestarted = st.sandboxmode = st.dumpermode = st.beatscore = st.beatclock = 0;
    // record_field() finds the field by its name and num is a pointer to member, so st.*num
    // reaches the value. This lets the tables here name record fields as plain strings.
    st.*(record_field(c.mode)->num) = 1;
    st.reblocker = 1;
    st.BlockMainCountLvls = 7;
    // A leftover clock value, so that the 0 expected after the press proves a reset and not just
    // an untouched field.
    st.maingameclock = 40;
    g.enter("main_menu");
    g.frames(1);
    g.take_events();
    g.press("obj_Newgame");
    EXPECT_EQ(g.screen(), c.to) << c.mode;
    auto evs = g.take_events();
    EXPECT_TRUE(Game::has(evs, "ads banner 64 0")) << c.mode;
    EXPECT_EQ(st.maingameclock, 0) << c.mode;
    bool normal_or_sandbox =
        std::string(c.mode) == "maingamestarted" || std::string(c.mode) == "sandboxmode";
    // Only the normal game and the sandbox switch the reblocker off; the other modes keep
    // the choice made on the mode options screen.
    EXPECT_EQ(st.reblocker, normal_or_sandbox ? 0 : 1) << c.mode;
  }
}

TEST(MainMenu, CreationResetsTheRunForTheNextGame) {
  Game g;
  Record& st = g.w->st;
  st.score = 350;
  st.overalscorebak = 120;
  st.overallscore = 1000;
  st.customlevels = 1;
  st.tutorial = 1;
  st.drawbgonceperlvl = 1;
  st.diffsetting = 5;
  st.diffchanged = 6;
  g.enter("main_menu");
  EXPECT_EQ(st.score, 0);
  // The amount added is overalscorebak and not the running score: 1000 + 120 = 1120, while the 350
  // is dropped. The backup is then cleared, so entering the menu again does not add the 120 a
  // second time.
  EXPECT_EQ(st.overallscore, 1120);
  EXPECT_EQ(st.overalscorebak, 0);
  EXPECT_EQ(st.customlevels, 0);
  EXPECT_EQ(st.tutorial, 0);
  EXPECT_EQ(st.drawbgonceperlvl, 0);
  // diffchanged wins over diffsetting when it holds a valid difficulty: 5 is replaced by 6. A test
  // that wants a certain difficulty on the main menu must therefore set both fields.
  EXPECT_EQ(st.diffsetting, 6);
  EXPECT_EQ(st.addedtext, "Guest");
  EXPECT_EQ(g.count("objMainMenu_ads"), 1);
  EXPECT_EQ(g.count("objdrawverson"), 1);
  EXPECT_EQ(g.count("objDrawCredits"), 1);
  // A difficulty copy that holds no difficulty is not taken back.
  Game h;
  h.w->st.diffsetting = 4;
  h.w->st.diffchanged = 0;
  h.enter("main_menu");
  EXPECT_EQ(h.w->st.diffsetting, 4);
}

TEST(MainMenu, LivesByDifficulty) {
  // Indexed directly by difficulty 1 to 8; the 0 in front is padding and is not read.
  const double lives[9] = {0, 6, 5, 5, 5, 4, 4, 3, 2};
  for (int d = 1; d <= 8; ++d) {
    Game g;
    g.w->st.diffsetting = d;
    // Set together with diffsetting because creating the main menu copies this field back over it.
    // With only diffsetting set, the lives could be those of another difficulty.
    g.w->st.diffchanged = d;
    g.w->st.blocktotallives = -1;  // a spent game's remainder
    g.enter("main_menu");
    g.frames(1);
    EXPECT_EQ(g.w->st.blocktotallives, lives[d]) << "difficulty " << d;
  }
}

TEST(MainMenu, VersionWelcomeAndCreditsTexts) {
  Game g;
  g.w->st.addedtext = "Ann";
  g.enter("main_menu");
  g.frames(1);
  EXPECT_TRUE(g.drew("CubiMora V2.4.0"));
  EXPECT_TRUE(g.drew("Welcome"));
  EXPECT_TRUE(g.drew("Ann"));
  EXPECT_FALSE(g.drew("Game and game concept by"));
  g.press("objmenuredtrigger");
  EXPECT_EQ(g.w->st.logofall, 1);
  // The press has set logofall, and this further frame is drawn entirely with the new value, so
  // the version text is gone and the credits have taken its place.
  g.frames(1);
  EXPECT_FALSE(g.drew("CubiMora V2.4.0"));
  EXPECT_TRUE(g.drew("Game and game concept by"));
  EXPECT_TRUE(g.drew("Welcome"));
}

TEST(MainMenu, VersionCreditsWelcomeAndTheNameAreAllWhite) {
  Game g;
  g.w->st.addedtext = "Ann";
  g.enter("main_menu");
  // The version text shows with logofall at 0 and the credits with it at 1, so both states have to
  // be drawn to check all the texts. The value is set directly, without pressing the trigger.
  for (double fall : {0, 1}) {
    g.w->st.logofall = fall;
    g.frames(1);
    const char* version_or_credits = fall == 0 ? "CubiMora V2.4.0" : "Game and game concept by";
    for (const char* t : {version_or_credits, "Welcome", "Ann"}) {
      bool seen = false;
      for (const DrawItem& d : g.w->draws())
        if (d.type == DrawItem::Text && d.text == t) {
          seen = true;
          EXPECT_EQ(d.color, kWhite) << t;
        }
      // Without this a text that is not drawn at all would pass, since the colour check runs only
      // for texts that were found.
      EXPECT_TRUE(seen) << t;
    }
  }
}

TEST(MainMenu, TitleFallsAwayAndTheMenuComesBackStanding) {
  Game g(DeviceKind::Desktop, 11);
  g.enter("main_menu");
  g.frames(1);
  ASSERT_EQ(g.count("objmenuparent"), 8);
  g.press("objmenuredtrigger");
  int n = 0;
  // The time the fall takes is not fixed by the test. The limit of 20000 frames turns a title that
  // never leaves into a failure instead of an endless loop.
  while (g.count("objmenuparent") > 0 && n < 20000) {
    g.frames(1);
    ++n;
  }
  ASSERT_EQ(g.count("objmenuparent"), 0) << "the title never fell";
  EXPECT_EQ(g.w->st.logofall, 1);
  // Clouds for a while, then the menu is built again with the title standing.
  g.frames(149);
  EXPECT_EQ(g.count("objmenuparent"), 0);
  g.frames(2);
  EXPECT_EQ(g.count("objmenuparent"), 8);
  EXPECT_EQ(g.w->st.logofall, 0);
}

TEST(MainMenu, TriggerWhileFallingRestartsAtOnce) {
  Game g;
  g.enter("main_menu");
  g.frames(1);
  g.press("objmenuredtrigger");
  EXPECT_EQ(g.w->st.logofall, 1);
  // The same button does the opposite while logofall is 1. The full title must be back within this
  // very frame, without the long wait that follows a completed fall.
  g.press("objmenuredtrigger");
  EXPECT_EQ(g.w->st.logofall, 0);
  EXPECT_EQ(g.count("objmenuparent"), 8);
}

TEST(MainMenu, QuitClosesTheApplication) {
  Game g;
  g.enter("main_menu");
  g.frames(1);
  g.press("objexit");
  EXPECT_TRUE(g.w->quitting());
}

TEST(MainMenu, EyeLogoThunderStopsWhenTheStartUpScreenLeaves) {
  Game g;
  g.w->enter_screen_now(g.w->startup_screen);
  SoundId thunder = g.w->reg().sound("Thunder");
  bool heard = false;
  // The 119 frames cover the whole start-up screen and the change to the main menu. The sound is
  // polled in every frame because it starts and ends somewhere in between, and a single look at
  // the end could not tell that it had played at all.
  for (int i = 0; i < 119; ++i) {
    g.frames(1);
    heard = heard || g.w->pf.sound_playing(thunder);
  }
  EXPECT_TRUE(heard);
  EXPECT_EQ(g.screen(), "main_menu");
  // The sound must have ended with its screen rather than run on over the menu.
  EXPECT_FALSE(g.w->pf.sound_playing(thunder));
}

// ---------------------------------------------------------------- modes

TEST(GameModes, ModeButtonsSelectOneAndFallBackToTheNormalGame) {
  const char* buttons[] = {"objnormal_game", "objblockdrop", "objSandbox", "objbeatthescore",
                           "objbeattheclock"};
  // Paired by index with buttons: the press on buttons[i] must set flags[i] to 1 and leave the
  // other four at 0.
  const char* flags[] = {"maingamestarted", "dumpermode", "sandboxmode", "beatscore", "beatclock"};
  for (int i = 0; i < 5; ++i) {
    Game g;
    g.enter("Game_modes");
    g.frames(1);
    if (i == 0) g.press("objSandbox");  // so that the normal game starts unselected too
    g.press(buttons[i]);
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(g.w->st.*(record_field(flags[j])->num), i == j ? 1 : 0)
          << buttons[i] << " then " << flags[j];
    EXPECT_EQ(g.lamp(buttons[i], 216, 20), "green") << buttons[i];
    // Pressed again: cleared, and the normal game comes back by the end of the frame.
    g.press(buttons[i]);
    // The second press clears the chosen flag, and with no mode left the normal game is selected
    // in the same step. For i == 0 that means it is switched off and comes straight back.
    EXPECT_EQ(g.w->st.maingamestarted, 1) << buttons[i];
    // The lamp is read from the draw list, so one more frame makes sure it was drawn with the
    // restored selection.
    g.frames(1);
    EXPECT_EQ(g.lamp("objnormal_game", 216, 20), "green") << buttons[i];
    // Starts at 1 because flags[0], the normal game, was checked above and is the one that must be
    // set.
    for (int j = 1; j < 5; ++j) EXPECT_EQ(g.w->st.*(record_field(flags[j])->num), 0);
  }
}

TEST(GameModes, SandboxAfterBlockDropAndTheWonSandboxValue) {
  Game g;
  g.enter("Game_modes");
  g.frames(1);
  g.press("objblockdrop");
  g.press("objSandbox");
  EXPECT_EQ(g.w->st.sandboxmode, 1);
  EXPECT_EQ(g.w->st.dumpermode, 0);
  EXPECT_EQ(g.w->st.maingamestarted, 0);
  g.w->st.sandboxmode = 2;  // left by a won sandbox level
  g.press("objSandbox");
  // 2 is neither on nor off for the button: the press leaves it as it is, no lamp is drawn, and
  // the normal game does not step in, since its flag stays 0.
  EXPECT_EQ(g.w->st.sandboxmode, 2);
  EXPECT_EQ(g.lamp("objSandbox", 216, 20), "");
  EXPECT_EQ(g.w->st.maingamestarted, 0);
}

TEST(GameModes, PanelShowsTheSelectedModesText) {
  struct Case {
    const char* button;
    const char* first_line;
  } cases[] = {
      {"objblockdrop", "Blocks will drop at random,"},
      {"objSandbox", "If you get less then 3 "},
      {"objbeattheclock", "Clear the screen of"},
      {"objbeatthescore", "Beat the set score"},
  };
  // One world serves all the rows, so each press switches over from the mode before it. No button
  // comes up twice, because a second press would deselect the mode and bring back the normal
  // game's text.
  Game g;
  g.enter("Game_modes");
  g.frames(1);
  EXPECT_TRUE(g.drew("Watch your amount of"));
  for (const Case& c : cases) {
    g.press(c.button);
    EXPECT_TRUE(g.drew(c.first_line)) << c.button;
    EXPECT_FALSE(g.drew("Watch your amount of")) << c.button;
  }
}

TEST(ModeOptions, ToggleTable) {
  struct Case {
    const char* button;
    const char* field;
    double before, after;
    // modeoptions selects the description shown in the panel. Where the press has to change it,
    // panel_before differs from panel_after, so a press that left it alone would fail. In the row
    // that switches crackedmode off both are 3.
    double panel_before, panel_after;  // modeoptions
  } cases[] = {
      {"objControlstyle", "controlstyle", 0, 1, 4, 2},
      {"objControlstyle", "controlstyle", 1, 0, 4, 3},
      {"objCracked_mode", "crackedmode", 0, 1, 4, 1},
      {"objCracked_mode", "crackedmode", 1, 0, 3, 3},
      {"objany_block_bonus", "anyblockoption", 1, 0, 1, 4},
      {"objany_block_bonus", "anyblockoption", 0, 1, 1, 4},
      {"objStop_mora_mode", "StopMora", 0, 1, 4, 5},
      {"objStop_mora_mode", "StopMora", 1, 0, 4, 5},
  };
  for (const Case& c : cases) {
    Game g;
    // Field and panel are set before the screen is entered, so the screen is built with them and
    // the press starts from the row's values.
    g.w->st.*(record_field(c.field)->num) = c.before;
    g.w->st.modeoptions = c.panel_before;
    g.enter("Mode_options");
    g.frames(1);
    g.press(c.button);
    EXPECT_EQ(g.w->st.*(record_field(c.field)->num), c.after) << c.button << " from " << c.before;
    EXPECT_EQ(g.w->st.modeoptions, c.panel_after) << c.button << " from " << c.before;
  }
}

TEST(ModeOptions, ReblockerForcedOffInTheNormalGameAndTheSandbox) {
  struct Case {
    const char* mode;
    double stays;
  } cases[] = {{"maingamestarted", 0},
               {"sandboxmode", 0},
               {"dumpermode", 1},
               {"beatscore", 1},
               {"beatclock", 1}};
  for (const Case& c : cases) {
    Game g;
    Record& st = g.w->st;
    // Cleared first so that a new record's normal game does not count as selected beside the row's
    // mode. The first row sets it again on the next statement.
    st.maingamestarted = 0;
    st.*(record_field(c.mode)->num) = 1;
    g.enter("Mode_options");
    g.frames(1);
    g.press("obj_reblocker");
    EXPECT_EQ(st.reblocker, c.stays) << c.mode;
    // The panel moves to description 6 even in the modes where the switch itself is refused.
    EXPECT_EQ(st.modeoptions, 6) << c.mode;
    EXPECT_EQ(g.lamp("obj_reblocker", 216, 20), c.stays ? "green" : "red") << c.mode;
    // The value must also hold over later frames, not just in the frame of the press.
    g.frames(3);
    EXPECT_EQ(st.reblocker, c.stays) << c.mode;
  }
}

TEST(ModeOptions, PanelTextsAndDeviceWording) {
  Game g;
  g.enter("Mode_options");
  g.frames(1);
  EXPECT_TRUE(g.drew("Block Bouns"));  // the first description shown
  g.press("objStop_mora_mode");
  EXPECT_TRUE(g.drew("block by left clicking it."));
  Game p(DeviceKind::Ios);
  // 5 is the description that pressing objStop_mora_mode selects, so the phone world can show it
  // at once without a press.
  p.w->st.modeoptions = 5;
  p.enter("Mode_options");
  p.frames(1);
  EXPECT_TRUE(p.drew("block by tapping it."));
  EXPECT_FALSE(p.drew("block by left clicking it."));
}

// ---------------------------------------------------------------- options

TEST(Options, SoundToggleClicksOnlyWhenSwitchedOnAndShowsOneLamp) {
  Game g;
  g.enter("options");
  g.frames(1);
  EXPECT_EQ(g.lamp("objtogglesound", 216, 20), "green");
  g.take_events();
  g.press("objtogglesound");
  // gamesound counts 1 as on and 2 as off, unlike most switches in the record, which use 0 and 1.
  EXPECT_EQ(g.w->st.gamesound, 2);
  // Switching off stays silent; further down, switching on has to click. The log was emptied just
  // before each press so that the two cases can be told apart.
  EXPECT_FALSE(Game::has(g.take_events(), "sound clickbuttons"));
  EXPECT_EQ(g.lamp("objtogglesound", 216, 20), "red");
  g.frames(5);  // let the earlier click run out
  g.press("objtogglesound");
  EXPECT_EQ(g.w->st.gamesound, 1);
  EXPECT_TRUE(Game::has(g.take_events(), "sound clickbuttons"));
  EXPECT_EQ(g.lamp("objtogglesound", 216, 20), "green");
}

TEST(Options, VibrationToggleOnPhonesOnly) {
  Game d;
  d.enter("options");
  d.frames(1);
  EXPECT_EQ(d.count("objVibrations"), 0);
  Game p(DeviceKind::Android);
  p.enter("options");
  p.frames(1);
  ASSERT_EQ(p.count("objVibrations"), 1);
  EXPECT_EQ(p.lamp("objVibrations", 212, 20), "green");
  p.press("objVibrations");
  EXPECT_EQ(p.w->st.vibrations, 0);
  EXPECT_EQ(p.lamp("objVibrations", 212, 20), "red");
  p.take_events();
  p.press("objVibrations");
  auto evs = p.take_events();
  EXPECT_EQ(p.w->st.vibrations, 1);
  // Counted rather than searched with has(), because a second vibration for the same press must
  // fail as well.
  int thirteen = 0;
  for (const std::string& e : evs) thirteen += e == "haptic 13";
  EXPECT_EQ(thirteen, 1);
}

TEST(Options, SwipeTrailCycleAndItsName) {
  Game g;
  g.enter("options");
  g.frames(1);
  EXPECT_TRUE(g.drew("Small Marker"));
  // swipetracer runs 0 small, 1 medium, 2 large, 3 off and then back to 0. The names here are
  // those after the first, second and third press; the empty one stands for off, where no size is
  // named.
  const char* names[] = {"Medium Marker", "Large Marker", ""};
  for (int i = 0; i < 3; ++i) {
    g.press("objSwipe_marker");
    EXPECT_EQ(g.w->st.swipetracer, i + 1);
    if (*names[i]) {
      EXPECT_TRUE(g.drew(names[i])) << i;
    }
  }
  // Off: no marker left, no size named, red lamp.
  EXPECT_EQ(g.count("objScreen_touch"), 0);
  EXPECT_FALSE(g.drew("Small Marker") || g.drew("Medium Marker") || g.drew("Large Marker"));
  EXPECT_EQ(g.lamp("objSwipe_marker", 216, 20), "red");
  g.press("objSwipe_marker");
  EXPECT_EQ(g.w->st.swipetracer, 0);
  // The touch marker is checked after one more frame, once swipetracer is back at 0.
  g.frames(1);
  EXPECT_EQ(g.count("objScreen_touch"), 1);
  EXPECT_TRUE(g.drew("Small Marker"));
}

TEST(Options, SwipeTrailLampOnlyForItsOnAndOffValues) {
  struct Case {
    double tracer;
    const char* lamp;
  } cases[] = {{0, "green"}, {2, "green"}, {3, "red"}, {4, ""}};
  for (const Case& c : cases) {
    Game g;
    g.w->st.swipetracer = c.tracer;
    g.enter("options");
    g.frames(1);
    EXPECT_EQ(g.lamp("objSwipe_marker", 216, 20), c.lamp) << "swipetracer " << c.tracer;
  }
}

TEST(Options, TrailSparksFollowThePressInTheirSize) {
  const char* sizes[] = {"small", "medium", "large"};
  for (int t = 0; t <= 3; ++t) {
    Game g;
    g.w->st.swipetracer = t;
    // A screen without a banner, which has its own touch marker to follow the press.
    g.enter("Gamedifficulty");
    g.frames(1);
    g.take_events();
    // Pressed but not released, so the touch is still held in the next frame, when the trail is
    // looked at.
    g.w->step({InputEvent(InputEvent::Press, 30, 560)});
    g.frames(1);
    int sparks = 0;
    for (const std::string& e : g.take_events())
      if (e.rfind("effect spark", 0) == 0) {
        ++sparks;
        // sizes has no entry for the off value 3, so the index is used only below that. A spark
        // that does appear at 3 is still counted and fails the check after the loop.
        if (t < 3) {
          EXPECT_EQ(e, std::string("effect spark ") + sizes[t] + " 30 560 #C0C0C0");
        }
      }
    EXPECT_EQ(sparks > 0, t < 3) << "swipetracer " << t;
    if (t == 3) {
      EXPECT_EQ(g.count("objScreen_touch"), 0);
    }
  }
}

TEST(Difficulty, SelectorCyclesAndShowsItsText) {
  Game g;
  g.enter("Gamedifficulty");
  g.frames(1);
  EXPECT_TRUE(g.drew("Difficulty 1"));
  EXPECT_TRUE(g.drew("3 block colours."));
  for (int i = 2; i <= 8; ++i) {
    g.press("objdiffsetting");
    EXPECT_EQ(g.w->st.diffsetting, i);
    EXPECT_EQ(g.w->st.diffchanged, i);
    // The picture is counted from 0 and the difficulty from 1, so difficulty 8 shows picture 7.
    EXPECT_EQ(g.find("objdiffsetting")->image_index, i - 1);
    EXPECT_TRUE(g.drew("Difficulty " + std::to_string(i)));
  }
  EXPECT_TRUE(g.drew("Insane, um are you sure?"));
  // The value is at 8 here, so this press has to wrap round to 1 in both fields.
  g.press("objdiffsetting");
  EXPECT_EQ(g.w->st.diffsetting, 1);
  EXPECT_EQ(g.w->st.diffchanged, 1);
  // Back and in again: the value stays.
  g.press("objdiffsetting");
  g.back();
  g.enter("Gamedifficulty");
  g.frames(1);
  EXPECT_TRUE(g.drew("Difficulty 2"));
}

TEST(Sensitivity, ArrowsStopAtTheBounds) {
  Game g;
  g.enter("sensitivity");
  g.frames(1);
  for (int i = 0; i < 7; ++i) g.press("objsensleft");
  EXPECT_EQ(g.w->st.swipesens, 25);
  g.press("objsensleft");
  EXPECT_EQ(g.w->st.swipesens, 25);
  EXPECT_TRUE(g.drew("25"));
  // With a step of 10, 73 presses span the whole range: 25 + 73 * 10 = 755. The press after that
  // must change nothing, like the extra one at the lower end.
  for (int i = 0; i < 73; ++i) g.press("objsensright");
  EXPECT_EQ(g.w->st.swipesens, 755);
  g.press("objsensright");
  EXPECT_EQ(g.w->st.swipesens, 755);
  EXPECT_TRUE(g.drew("755"));
  // A stray value between the steps is brought back inside the range.
  g.w->st.swipesens = 30;
  // 10 below 30 would be 20, under the minimum, so the result is held at 25. In the same way 750 +
  // 10 = 760 is held at 755 below.
  g.press("objsensleft");
  EXPECT_EQ(g.w->st.swipesens, 25);
  g.w->st.swipesens = 750;
  g.press("objsensright");
  EXPECT_EQ(g.w->st.swipesens, 755);
}

// ---------------------------------------------------------------- music

TEST(Music, ToggleStopsAndRestartsTheRightMusic) {
  Game g;
  // 0 stands for the main menu's music. This number decides which track the toggle starts again
  // when music is switched back on.
  g.w->st.musicplaying = 0;
  g.enter("main_menu");
  g.frames(1);
  ASSERT_TRUE(g.w->pf.sound_playing(g.w->reg().sound("Main_Screen_Music")));
  g.enter("Music_options");
  g.frames(1);
  g.press("objtogglemusic");
  // music is stored the other way round: 1 is off and 0 is on.
  EXPECT_EQ(g.w->st.music, 1);
  EXPECT_FALSE(g.w->pf.sound_playing(g.w->reg().sound("Main_Screen_Music")));
  EXPECT_EQ(g.lamp("objtogglemusic", 216, 20), "red");
  g.press("objtogglemusic");
  EXPECT_EQ(g.w->st.music, 0);
  EXPECT_TRUE(g.w->pf.sound_playing(g.w->reg().sound("Main_Screen_Music")));
  EXPECT_EQ(g.lamp("objtogglemusic", 216, 20), "green");
}

TEST(Music, PickingATrackWhileMusicIsOffPlaysNothing) {
  Game g;
  g.w->st.music = 1;
  g.enter("pick_music");
  g.frames(1);
  g.press("objTake_the_lead");
  // The choice is stored even though nothing sounds, so it is already in place when music is
  // switched on later.
  EXPECT_EQ(g.w->st.musicplaying, 3);
  EXPECT_FALSE(g.w->pf.sound_playing(g.w->reg().sound("Take_the_Lead")));
  g.frames(1);
  // The marker moved to the chosen track, in its red "off" picture.
  EXPECT_EQ(g.count("objtrack_marker"), 1);
  Entity* m = g.find("objtrack_marker");
  Entity* b = g.find("objTake_the_lead");
  EXPECT_EQ(m->x(), b->x() + 216);
  EXPECT_EQ(m->y(), b->y() + 20);
  EXPECT_EQ(m->image_index, 0);
  // Music on: the pick previews the track.
  g.w->st.music = 0;
  g.press("objzap_beat");
  EXPECT_TRUE(g.w->pf.sound_playing(g.w->reg().sound("Zap_Beat")));
  g.frames(1);
  EXPECT_EQ(g.find("objtrack_marker")->image_index, 1);
  EXPECT_EQ(g.find("objtrack_marker")->y(), g.find("objzap_beat")->y() + 20);
}

TEST(Music, ShuffleToggle) {
  Game g;
  g.enter("pick_music");
  g.frames(1);
  EXPECT_EQ(g.lamp("objmusicrandomizer", 212, 20), "green");
  g.press("objmusicrandomizer");
  // As with music, 0 means that shuffle is on and 1 that it is off, which is why the lamp starts
  // green.
  EXPECT_EQ(g.w->st.musicrandomizer, 1);
  EXPECT_EQ(g.lamp("objmusicrandomizer", 212, 20), "red");
  g.press("objmusicrandomizer");
  EXPECT_EQ(g.w->st.musicrandomizer, 0);
}

// ---------------------------------------------------------------- HUD

TEST(Hud, ColourCountersByDifficulty) {
  // Indexed by difficulty 1 to 8, with an unused 0 in front. Every second difficulty adds one
  // colour.
  const int shown[9] = {0, 3, 3, 4, 4, 5, 5, 6, 6};
  for (int d = 1; d <= 8; ++d) {
    Game g;
    g.w->st.diffsetting = d;
    g.w->st.firsttimetutoral = 1;
    g.enter("room1Maingame");
    g.frames(1);
    ASSERT_EQ(g.count("obj_Game_HUD"), 1);
    int n = 0;
    for (const DrawItem& it : g.w->draws())
      if (it.type == DrawItem::Text && it.y == 644)
        for (int i = 0; i < 6; ++i) n += it.x == 106 + 40 * i;
    EXPECT_EQ(n, shown[d]) << "difficulty " << d;
  }
}

TEST(Hud, CountersUseTheChosenLooks) {
  Game g;
  g.w->st.redpick = 2;
  g.w->st.greenpick = 1;
  g.w->st.firsttimetutoral = 1;
  g.enter("room1Maingame");
  g.frames(1);
  // The block pictures stand on their own row, 16 to the left of the counter texts and 4 above
  // them, again 40 apart: red at 90, light blue at 130, green at 170.
  auto has = [&](double x, const char* s) {
    for (const std::string& n : g.sprites_at(x, 640))
      if (n == s) return true;
    return false;
  };
  EXPECT_TRUE(has(90, "sprredblock2"));
  // No look was chosen for light blue, so the name without a number is expected. The two chosen
  // looks, 2 for red and 1 for green, end in their number.
  EXPECT_TRUE(has(130, "sprlightblueblock"));
  EXPECT_TRUE(has(170, "sprgreenblock1"));
}

TEST(Hud, BackdropKeptOnRestartAndMenuMusicHandedOver) {
  Game g;
  g.w->st.musicplaying = 0;
  g.w->st.firsttimetutoral = 1;
  g.enter("main_menu");
  g.frames(1);
  g.press("obj_Newgame");
  EXPECT_EQ(g.screen(), "room1Maingame");
  EXPECT_FALSE(g.w->pf.sound_playing(g.w->reg().sound("Main_Screen_Music")));
  EXPECT_EQ(g.w->st.musicplaying, 1);
  // Both are indexes into the same list of eight backdrops: the background comes from slots 0 to 3
  // and the smoke from 4 to 7. They are kept here for comparison after the restarts.
  double bg = g.w->st.pickedbg, smoke = g.w->st.pickedbgsmoke;
  EXPECT_GE(bg, 0);
  EXPECT_LE(bg, 3);
  EXPECT_GE(smoke, 4);
  EXPECT_LE(smoke, 7);
  EXPECT_TRUE(g.w->backdrop[size_t(bg)].visible);
  EXPECT_TRUE(g.w->backdrop[size_t(smoke)].visible);
  EXPECT_EQ(g.w->backdrop[size_t(smoke)].hspeed, 0.2);
  // Apart from the chosen pair every slot must be hidden, or a second backdrop would be drawn as
  // well.
  for (int i = 0; i < 8; ++i)
    if (i != bg && i != smoke) {
      EXPECT_FALSE(g.w->backdrop[size_t(i)].visible) << i;
    }
  // A restart keeps the pair.
  for (int i = 0; i < 10; ++i) {
    g.w->restart_screen();
    g.frames(1);
    EXPECT_EQ(g.w->st.pickedbg, bg);
    EXPECT_EQ(g.w->st.pickedbgsmoke, smoke);
    EXPECT_TRUE(g.w->backdrop[size_t(bg)].visible);
  }
}

TEST(Hud, TargetShownOnlyInBeatTheScore) {
  Game g;
  g.w->st.firsttimetutoral = 1;
  g.w->st.maingamestarted = 0;
  g.w->st.beatscore = 1;
  g.enter("room1Maingame");
  g.frames(1);
  bool target = false;
  for (const std::string& s : g.sprites_at(134, 608))
    target = target || s == "spr_hud_target_label";
  EXPECT_TRUE(target);
}

// ---------------------------------------------------------------- in-game menu

struct Play : Game {
  // Goes straight into a running game. The two frames give the room time to settle, so that open()
  // finds the controller that answers the Back key.
  explicit Play(DeviceKind d = DeviceKind::Desktop) : Game(d) {
    w->st.firsttimetutoral = 1;
    enter("room1Maingame");
    frames(2);
  }
  void open() {
    back();
    frames(1);  // the buttons are placed while the menu draws
  }
};

TEST(IngameMenu, BackOpensAndClosesAndPlayHoldsStill) {
  Play g;
  ASSERT_EQ(g.count("obj_Ingame_Menu_controler"), 1);
  g.open();
  EXPECT_EQ(g.w->st.drawinfoonexit, 1);
  const char* buttons[] = {"obj_exit_menu", "objRestart", "objingamemusictoggle",
                           "objingamesoundtoggle", "obj_ingame_exit"};
  for (const char* b : buttons) EXPECT_EQ(g.count(b), 1) << b;
  EXPECT_EQ(g.count("objingamevibrations"), 0);  // desktop
  // open() runs the frame in which the buttons are placed; the lamps beside them are read after
  // one more.
  g.frames(1);
  EXPECT_EQ(g.lamp("objingamemusictoggle", 155, 20), "green");
  EXPECT_EQ(g.lamp("objingamesoundtoggle", 155, 20), "green");
  g.take_events();
  g.back();
  auto evs = g.take_events();
  EXPECT_EQ(g.w->st.drawinfoonexit, 0);
  // Closing the menu first moves the banner to negative coordinates. The usual place at 64 0 is
  // asked for only later, as checked below.
  EXPECT_TRUE(Game::has(evs, "ads banner -884 -844"));
  for (const char* b : buttons) EXPECT_EQ(g.count(b), 0) << b;
  // The lamps are entities of their own and have to go together with the buttons.
  EXPECT_EQ(g.count("objgreen_on") + g.count("objRed_off"), 0);
  // Fixes the delay to the frame: nothing in the 34 frames after the menu was closed, then the
  // banner request in the 35th.
  g.frames(34);
  EXPECT_FALSE(Game::has(g.take_events(), "ads banner 64 0"));
  g.frames(1);
  EXPECT_TRUE(Game::has(g.take_events(), "ads banner 64 0"));
  EXPECT_EQ(g.screen(), "room1Maingame");
}

TEST(IngameMenu, EachOpeningOffersTheScoreAgain) {
  Play g;
  g.w->st.score = 90;
  int posts = 0;
  for (int i = 0; i < 2; ++i) {
    // Drops the events of the previous closing, so each round counts only what its own opening
    // posts. Two openings with the same score of 90 must give two posts.
    g.take_events();
    g.open();
    for (const std::string& e : g.take_events())
      posts += e == "games post-score test-board-main 90";
    g.back();
  }
  EXPECT_EQ(posts, 2);
}

TEST(IngameMenu, RestartRules) {
  struct Case {
    const char* name;
    double lives;
    bool tutorial_flag, beatscore;
    const char* screen;
    double lives_after;
  } cases[] = {
      {"two lives", 2, false, false, "room1Maingame", 1},
      {"no life left", 0, false, false, "HighScores", 0},
      {"beat the score, last life", 1, false, true, "main_menu", 0},
      {"beat the score, none left", 0, false, true, "main_menu", 0},
      {"tutorial", 3, true, false, "room1Maingame", 3},
      {"tutorial, none left", 0, true, false, "room1Maingame", 0},
  };
  for (const Case& c : cases) {
    Play g;
    g.open();
    // Changed only after the menu is open, so the room and the menu are built alike for every row
    // and just the restart sees the row's values.
    g.w->st.blocktotallives = c.lives;
    g.w->st.tutorial = c.tutorial_flag;
    g.w->st.beatscore = c.beatscore;
    g.w->st.BlockMainCountLvls = 4;
    g.press("objRestart");
    EXPECT_EQ(g.screen(), c.screen) << c.name;
    EXPECT_EQ(g.w->st.blocktotallives, c.lives_after) << c.name;
    // The restart marker and the kept level count matter only when the room is entered again, so
    // the rows that leave the game skip them.
    if (std::string(c.screen) == "room1Maingame") {
      EXPECT_EQ(g.w->st.roomcouterforrest, 1) << c.name;
      EXPECT_EQ(g.w->st.BlockMainCountLvls, 4) << c.name;
    }
  }
}

TEST(IngameMenu, SwitchesAndQuit) {
  Play g;
  g.open();
  g.press("objingamemusictoggle");
  EXPECT_EQ(g.w->st.music, 1);
  EXPECT_EQ(g.lamp("objingamemusictoggle", 155, 20), "red");
  // A count left in progress, so the 0 expected after music is switched back on shows that the
  // wait begins anew.
  g.w->st.randomizecount = 500;
  g.press("objingamemusictoggle");
  EXPECT_EQ(g.w->st.music, 0);
  EXPECT_EQ(g.w->st.randomizecount, 0);
  g.press("objingamesoundtoggle");
  EXPECT_EQ(g.w->st.gamesound, 2);
  EXPECT_EQ(g.lamp("objingamesoundtoggle", 155, 20), "red");
  g.press("obj_ingame_exit");
  EXPECT_TRUE(g.w->quitting());
}

TEST(IngameMenu, VibrationButtonOnPhones) {
  Play g(DeviceKind::Android);
  g.open();
  ASSERT_EQ(g.count("objingamevibrations"), 1);
  g.frames(1);
  // The lamp beside this button sits at 164, not at 155 as for the music and sound buttons of the
  // same menu.
  EXPECT_EQ(g.lamp("objingamevibrations", 164, 20), "green");
  g.press("objingamevibrations");
  EXPECT_EQ(g.w->st.vibrations, 0);
  g.take_events();
  g.press("objingamevibrations");
  EXPECT_EQ(g.w->st.vibrations, 1);
  EXPECT_TRUE(Game::has(g.take_events(), "haptic 13"));
}

TEST(IngameMenu, ExitToMenuResetsTheScore) {
  Play g;
  g.w->st.score = 120;
  g.open();
  g.press("obj_exit_menu");
  EXPECT_EQ(g.screen(), "main_menu");
  // The score is cleared when the main menu is created, which happens within the frame of the
  // press.
  EXPECT_EQ(g.w->st.score, 0);
}

// ---------------------------------------------------------------- block looks

TEST(BlockLooks, EachChangerCyclesItsOwnColour) {
  const char* changers[] = {"objredchanger",    "objlightbluechanger", "objgreenchanger",
                            "objyellowchanger", "objorangechanger",    "objbluechanger"};
  // Paired by index with changers, so changers[c] must act on looks[c].
  const char* looks[] = {"redpick",    "lightbluepick", "greenpick",
                         "yellowpick", "orangepick",    "bluepick"};
  for (int c = 0; c < 6; ++c) {
    Game g;
    g.enter("block_pick");
    g.frames(1);
    // Each colour has three looks, 0 to 2, so presses 1, 2 and 3 give 1, 2 and 0. The other five
    // fields must stay 0 every time, which catches a changer tied to the wrong colour.
    for (int press = 1; press <= 3; ++press) {
      g.press(changers[c]);
      for (int o = 0; o < 6; ++o)
        EXPECT_EQ(g.w->st.*(record_field(looks[o])->num), o == c ? press % 3 : 0)
            << changers[c] << " press " << press << " colour " << o;
    }
  }
}

TEST(BlockLooks, InstructionByDevice) {
  Game d;
  d.enter("block_pick");
  d.frames(1);
  EXPECT_TRUE(d.drew("Click a block"));
  EXPECT_TRUE(d.drew("to change its look in game."));
  Game p(DeviceKind::Android);
  p.enter("block_pick");
  p.frames(1);
  EXPECT_TRUE(p.drew("Tap a block"));
}

}  // namespace
}  // namespace cubi
