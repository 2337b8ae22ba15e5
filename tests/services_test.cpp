// Games service and ads: the sign-in toggle (its 35-frame unlock, a cancelled sign-in, the
// network-off sign-out), the leaderboard and achievement-list buttons, no service button on a
// desktop, the identifiers from the configuration file, and the banner calls per screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/modules.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/world.h"
#include "services/config.h"
#include "state/startup.h"

namespace cubi {
namespace {

namespace fs = std::filesystem;

// A world on the headless platform whose games service and device the test can reach.
struct Game : HeadlessMachine {
  // This game's own folder, holding its configuration file if it has one; the destructor deletes
  // it.
  fs::path dir;
  // The world is given a bare pointer to this, so the storage must outlive w.
  std::unique_ptr<FsStorage> storage;
  std::unique_ptr<World> w;

  // The order matters: the configuration file is written and the device kind set before the world
  // is made, so nothing the world reads from its start can miss them.
  explicit Game(DeviceKind kind = DeviceKind::Android, const std::string& config = "")
      : HeadlessMachine(game_registry()) {
    // The process id keeps parallel runs apart and the serial keeps games within one run apart, as
    // when a test holds two alive at once.
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("cubimora-services-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // A process id can come round again, so a folder left by an earlier run that ended early is
    // emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // storage is opened on the folder.
    if (!config.empty()) std::ofstream(dir / kServiceConfigFile) << config;
    storage = std::make_unique<FsStorage>(dir.string());
    device.device = kind;
    w = std::make_unique<World>(game_registry(), platform(storage.get()), 1);
    w->startup_screen = game_registry().find_screen("startup");
  }
  ~Game() {
    // The world goes before the folder its storage is rooted in.
    w.reset();
    fs::remove_all(dir);
  }
  KindId kind(const char* name) const { return w->reg().find_kind(name); }
  // Runs the start-up screen and drops what it recorded, the ads initialisation included, so a
  // test sees only later calls. A test about start-up itself has to enter the screen directly or
  // run the routine again.
  void start() {
    w->enter_screen_now(w->startup_screen);
    w->pf.events.clear();
  }
  void enter(const std::string& screen) { w->enter_screen_now(w->reg().find_screen(screen)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step({});
  }
  // Takes two frames, one for the press and one for the release, which the frame counts in the
  // tests below have to include. The centre is worked out once, before the first step, so the
  // release lands on the same point whatever the press does to the entity.
  void press(Entity& e) {
    double x = (e.bbox_left() + e.bbox_right()) / 2, y = (e.bbox_top() + e.bbox_bottom()) / 2;
    w->step({InputEvent(InputEvent::Press, x, y)});
    w->step({InputEvent(InputEvent::Release, x, y)});
  }
  // The recorded calls of the given types, as the runner prints them, and forgets them all.
  std::vector<std::string> take(std::initializer_list<PfEvent::Type> types) {
    // The result keeps the order of recording, not the order of types, and keeps repeats. The
    // whole log is emptied afterwards, other types too, so everything wanted from one stretch of
    // frames must be asked for in a single call.
    std::vector<std::string> out;
    for (const PfEvent& ev : w->pf.events)
      for (PfEvent::Type t : types)
        if (ev.type == t) out.push_back(w->pf.format_event(ev));
    w->pf.events.clear();
    return out;
  }
  // Initialisation is taken along with the placements, so an unexpected one makes an exact
  // comparison fail.
  std::vector<std::string> banners() { return take({PfEvent::AdsBanner, PfEvent::AdsInit}); }
  std::vector<std::string> games_calls() {
    return take({PfEvent::GamesSignin, PfEvent::GamesSignout, PfEvent::PostAchievement,
                 PfEvent::ShowLeaderboards, PfEvent::ShowAchievements});
  }
};

using Calls = std::vector<std::string>;

// Follows the toggle's alarm 1 from the press to the unlock. The picture tells the state: image 1
// is signed out, image 0 signed in.
TEST(SignInToggle, ASignInUnlocksSignedIn35FramesLaterAndAPressSignsOut) {
  Game g;
  g.start();
  g.enter("main_menu");
  Entity* t = g.w->first(g.kind("objGoogle_login_out"));
  ASSERT_NE(t, nullptr);
  g.frames(1);
  EXPECT_EQ(t->image_index, 1);  // signed out
  g.games_calls();
  g.press(*t);
  EXPECT_EQ(g.games_calls(), Calls{"games signin"});
  // Both frames of press() have run, leaving 34. The 12 and 20 frames below bring that to 2 with
  // nothing posted, and the last 2 set it off.
  EXPECT_EQ(g.w->alarm(*t, 1), 34);
  g.frames(12);  // the service's own sign-in finishes
  EXPECT_TRUE(g.games.in);
  EXPECT_EQ(t->image_index, 0);
  g.frames(20);
  EXPECT_EQ(g.games_calls(), Calls{});
  g.frames(2);
  EXPECT_EQ(g.games_calls(), Calls{"games post-achievement test-achievement-4 100"});
  // Signed in: a press signs out and starts nothing.
  g.press(*t);
  EXPECT_EQ(g.games_calls(), Calls{"games signout"});
  // -1 is an alarm that is not running, so no unlock will follow the sign-out.
  EXPECT_EQ(g.w->alarm(*t, 1), -1);
  g.frames(1);
  EXPECT_EQ(t->image_index, 1);
}

// The unlock hangs on the toggle's alarm, not on the service's answer: 40 frames outlast the 34
// left after the press, and it is posted although the player never got in.
TEST(SignInToggle, ACancelledSignInStillPostsTheUnlock) {
  Game g;
  g.games.accept_signin = false;
  g.start();
  g.enter("Ach_page1");
  Entity* t = g.w->first(g.kind("objGoogle_login_out"));
  ASSERT_NE(t, nullptr);
  g.press(*t);
  g.frames(40);
  EXPECT_FALSE(g.games.in);
  EXPECT_EQ(t->image_index, 1);
  EXPECT_EQ(g.games_calls(),
            (Calls{"games signin", "games post-achievement test-achievement-4 100"}));
}

TEST(SignInToggle, WithoutANetworkASignInIsUndoneOnTheNextFrame) {
  Game g;
  g.device.network = false;
  g.start();
  g.enter("main_menu");
  Entity* t = g.w->first(g.kind("objGoogle_login_out"));
  ASSERT_NE(t, nullptr);
  // Set on the service directly, so no sign-in call is recorded and the sign-out stands alone in
  // the list below.
  g.games.in = true;  // signed in when the network went
  g.frames(1);
  EXPECT_FALSE(g.games.in);
  EXPECT_EQ(t->image_index, 1);
  EXPECT_EQ(g.games_calls(), Calls{"games signout"});
  // A sign-in that goes through is taken back by the toggle in the frame it lands in.
  g.press(*t);
  // Checked after each frame, not just at the end, so a sign-in left standing for even one frame
  // is caught. The sign-out comes before the unlock because the service answers well before the
  // alarm runs out.
  for (int i = 0; i < 40; ++i) {
    g.frames(1);
    EXPECT_FALSE(g.games.in) << i;
    EXPECT_EQ(t->image_index, 1) << i;
  }
  EXPECT_EQ(g.games_calls(), (Calls{"games signin", "games signout",
                                    "games post-achievement test-achievement-4 100"}));
}

// Each button asks for a sign-in until the service reports one, and only a press after that shows
// the list. A press that came too early is not remembered: the player has to press again.
TEST(ServiceButtons, LeaderboardsAndAchievementListSignInFirstThenShow) {
  Game g;
  g.start();
  // Vibration and sound are switched on so that the button's feedback shows up in the log.
  g.w->st.vibrations = 1;
  g.w->st.gamesound = 1;
  g.enter("main_menu");
  Entity* lb = g.w->first(g.kind("objGoogleplay_Leaderboard"));
  ASSERT_NE(lb, nullptr);
  g.w->pf.events.clear();
  g.press(*lb);
  Calls fb = g.take({PfEvent::Haptic, PfEvent::Sound});
  EXPECT_NE(std::find(fb.begin(), fb.end(), "haptic 3"), fb.end());
  EXPECT_NE(std::find(fb.begin(), fb.end(), "sound clickbuttons"), fb.end());
  g.w->pf.events.clear();
  g.press(*lb);  // still signing in: asked again, nothing to show yet
  EXPECT_EQ(g.games_calls(), Calls{"games signin"});
  // Long enough for the service's sign-in to finish, as in the toggle's test.
  g.frames(12);
  g.press(*lb);
  EXPECT_EQ(g.games_calls(), Calls{"games show-leaderboards"});

  g.enter("Ach_page1");
  Entity* ach = g.w->first(g.kind("obj_google_ach"));
  ASSERT_NE(ach, nullptr);
  // The service belongs to the machine, not to the screen, so the sign-in made on the main menu
  // would still hold here and the first press would show the list at once.
  g.games.in = false;
  g.w->pf.events.clear();
  g.press(*ach);
  EXPECT_EQ(g.games_calls(), Calls{"games signin"});
  EXPECT_EQ(g.take({PfEvent::Haptic, PfEvent::Sound}), Calls{});  // no feedback of its own
  g.frames(12);
  g.press(*ach);
  EXPECT_EQ(g.games_calls(), Calls{"games show-achievements"});
}

// Each screen gets a fresh game, so counts and calls from one cannot leak into the other.
TEST(ServiceButtons, NoneOnADesktopButTheBannerIsStillPlaced) {
  for (const char* screen : {"main_menu", "Ach_page1"}) {
    Game g(DeviceKind::Desktop);
    g.start();
    g.enter(screen);
    g.frames(2);
    for (const char* k : {"objGoogle_login_out", "objGoogleplay_Leaderboard", "obj_google_ach"})
      EXPECT_EQ(g.w->count(g.kind(k)), 0) << screen << " " << k;
    if (std::string(screen) == "Ach_page1") {
      Calls b = g.banners();
      EXPECT_NE(std::find(b.begin(), b.end(), "ads banner 84 20"), b.end());
    }
  }
  // On a phone they are there.
  Game p(DeviceKind::Ios);
  p.start();
  p.enter("main_menu");
  EXPECT_EQ(p.w->count(p.kind("objGoogle_login_out")), 1);
  EXPECT_EQ(p.w->count(p.kind("objGoogleplay_Leaderboard")), 1);
}

// The reader is tried on bare text first, then through worlds with and without a file. A value
// that is empty, has a space in it or is 300 characters long gives the default; keys match whole,
// so ad_units is not ad_unit, and the last of several wins.
TEST(ServiceConfig, IdentifiersComeFromTheFileWithFakeDefaults) {
  EXPECT_EQ(config_value("ad_unit = abc\n", "ad_unit", "d"), "abc");
  EXPECT_EQ(config_value("[ids]\n  ad_unit=abc  \r\n", "ad_unit", "d"), "abc");
  EXPECT_EQ(config_value("# ad_unit = abc\n", "ad_unit", "d"), "d");
  EXPECT_EQ(config_value("ad_unit = has space\n", "ad_unit", "d"), "d");
  EXPECT_EQ(config_value("ad_unit =\n", "ad_unit", "d"), "d");
  EXPECT_EQ(config_value("ad_units = x\nad_unit = y\nad_unit = z\n", "ad_unit", "d"), "z");
  EXPECT_EQ(config_value(std::string(300, 'a'), "ad_unit", "d"), "d");
  EXPECT_EQ(config_value("ad_unit = " + std::string(300, 'a'), "ad_unit", "d"), "d");
  // A byte-order mark from an editor does not hide the first key; the reader is the save
  // files' own.
  EXPECT_EQ(config_value("\xEF\xBB\xBF"
                         "ad_unit = abc\n",
                         "ad_unit", "d"),
            "abc");
  // Here the bracket ends the last hex escape. In the text above, the a and d of ad_unit are hex
  // digits and would be read into it, which is why that literal is split in two.
  EXPECT_EQ(config_value("\xEF\xBB\xBF[ids]\nad_unit = abc\n", "ad_unit", "d"), "abc");
  EXPECT_EQ(config_value("; ad_unit = abc\n", "ad_unit", "d"), "d");

  Game plain;
  EXPECT_EQ(ad_unit_id(*plain.w), "test-ad-unit-0000");
  EXPECT_EQ(leaderboard_id(*plain.w, Leaderboard::Main), "test-board-main");
  EXPECT_EQ(service_achievement_id(*plain.w, kAchSignedIn), "test-achievement-4");
  // A number with no name of its own still gets an identifier, made from the number.
  EXPECT_EQ(service_achievement_id(*plain.w, 99), "test-achievement-99");

  Game g(DeviceKind::Android,
         "; issued by the services\nad_unit = ca-app-pub-1/2\nleaderboard_blocks = LB1\n"
         "leaderboard_main = LB2\nleaderboard_sandbox = LB3\nachievement_signed_in = ACH4\n"
         "achievement_tutorial_rows = ACH5\n");
  EXPECT_EQ(ad_unit_id(*g.w), "ca-app-pub-1/2");
  EXPECT_EQ(leaderboard_id(*g.w, Leaderboard::BlocksDestroyed), "LB1");
  EXPECT_EQ(leaderboard_id(*g.w, Leaderboard::Sandbox), "LB3");
  // The file names other achievements but not this one, so the default is used for it alone.
  EXPECT_EQ(service_achievement_id(*g.w, kAchNameEntered), "test-achievement-1");
  // Each world reads its own file: the first one, asked again, still has none.
  EXPECT_EQ(ad_unit_id(*plain.w), "test-ad-unit-0000");
  // The calls carry them.
  g.start();
  g.w->pf.events.clear();
  // start() has already thrown away the first initialisation, so the routine is run again to
  // record one.
  startup_routine(*g.w);
  Calls init = g.take({PfEvent::AdsInit});
  EXPECT_EQ(init, Calls{"ads init ca-app-pub-1/2"});
  g.enter("main_menu");
  Entity* t = g.w->first(g.kind("objGoogle_login_out"));
  ASSERT_NE(t, nullptr);
  g.press(*t);
  g.frames(40);
  Calls c = g.games_calls();
  EXPECT_NE(std::find(c.begin(), c.end(), "games post-achievement ACH4 100"), c.end());
}

// ---------------------------------------------------------------- the banner per screen

TEST(Banner, CallsPerScreenAsTheTableSays) {
  struct Case {
    const char* screen;
    Calls banners;  // placed on the screen's start
  };
  const Case cases[] = {
      {"main_menu", {"ads banner 84 1310", "ads banner 84 1310"}},
      {"options", {"ads banner 84 44"}},
      {"Custom_Level", {"ads banner 84 44"}},
      {"Name_Entry", {"ads banner 84 44"}},
      {"block_pick", {"ads banner 84 20"}},
      {"sensitivity", {"ads banner 84 1310"}},
      {"Game_modes", {"ads banner 84 1485"}},
      {"Mode_options", {"ads banner 84 1485"}},
      {"Ach_page1", {"ads banner 84 20"}},
      {"Gamedifficulty", {}},
      {"Music_options", {}},
      {"pick_music", {}},
      {"tutorial_room", {"ads banner -884 -844"}},
      {"room1Maingame", {}},
      {"Cus_level3", {}},
  };
  // The same table holds for both devices: the banner does not depend on the service buttons,
  // which a desktop lacks.
  for (DeviceKind device : {DeviceKind::Desktop, DeviceKind::Android}) {
    for (const Case& c : cases) {
      Game g(device);
      g.start();
      g.enter(c.screen);
      g.frames(2);
      EXPECT_EQ(g.banners(), c.banners)
          << c.screen << (device == DeviceKind::Desktop ? " desktop" : " phone");
    }
  }
}

// start() is not used because it would clear the very calls looked at here. Screen changes may
// come earlier in the log, but any other event ahead of the initialisation fails the test.
TEST(Banner, InitialisedFirstAtStartUp) {
  Game g;
  g.w->enter_screen_now(g.w->startup_screen);
  ASSERT_FALSE(g.w->pf.events.empty());
  size_t first = 0;
  while (first < g.w->pf.events.size() && g.w->pf.events[first].type == PfEvent::Screen) ++first;
  // Guards the index below in case the log holds nothing but screen changes.
  ASSERT_LT(first, g.w->pf.events.size());
  EXPECT_EQ(g.w->pf.format_event(g.w->pf.events[first]), "ads init test-ad-unit-0000");
}

TEST(Banner, PlayButtonAndTheInGameMenu) {
  Game g(DeviceKind::Desktop);
  g.start();
  g.enter("main_menu");
  g.frames(1);
  Entity* play = g.w->first(g.kind("obj_Newgame"));
  ASSERT_NE(play, nullptr);
  g.banners();
  g.press(*play);
  Calls b = g.banners();
  ASSERT_FALSE(b.empty());
  // Only the first call is fixed; others may follow it within the two frames of the press.
  EXPECT_EQ(b.front(), "ads banner 64 0");
  g.frames(2);
  ASSERT_EQ(g.w->screen_name(), "room1Maingame");
  // Drops whatever the new screen recorded, so the counts below start from the Back press.
  g.banners();
  // Back opens the menu: 35 frames later the banner comes back to the top.
  g.w->step({InputEvent(InputEvent::Back)});
  g.frames(34);
  // This also empties the log, so the next check covers exactly the 35th frame after Back: 34
  // silent ones, then the call.
  EXPECT_EQ(g.banners(), Calls{});
  g.frames(1);
  EXPECT_EQ(g.banners(), Calls{"ads banner 64 0"});
  // Back closes it: hidden at once, and at the top again 35 frames after the press.
  g.w->step({InputEvent(InputEvent::Back)});
  EXPECT_EQ(g.banners(), Calls{"ads banner -884 -844"});
  g.frames(34);
  EXPECT_EQ(g.banners(), Calls{});
  g.frames(1);
  EXPECT_EQ(g.banners(), Calls{"ads banner 64 0"});
}

}  // namespace
}  // namespace cubi
