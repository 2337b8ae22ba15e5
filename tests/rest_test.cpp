// When the world may be left asleep: a frame that did nothing and will do the same nothing
// again (World::resting), the platform calls that count as doing or asking something, and,
// over the real game's screens, that every frame after a resting one is indeed the same
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "sim_game.h"

namespace cubi {
namespace {

// A module's own data, as a game module keeps it.
struct Tally {
  // Nothing in this file changes n from 0, so the handler that tests n < 0 never writes the score.
  // What must keep that world awake is the access to the module's data by itself.
  static constexpr int kSlot = 15;
  int n = 0;
};

// Field id 0 is used directly, without registering a name for it.
constexpr FieldId kCount = FieldId(0);

// The order of the members matters. The sound backend is built from reg, so reg comes first, and w
// comes after the backends it points to, so that it is destroyed before them. The world holds
// addresses of these members, so a RestWorld must stay where it is once make() has run.
struct RestWorld {
  Registry reg;
  HeadlessSound sound{reg};
  HeadlessDevice device;
  HeadlessGames games;
  std::unique_ptr<World> w;
  // Both ids are -1 until make() looks them up.
  SoundId click = -1, music = -1;

  // Kinds and sprites have to be defined before this call, because it finalizes the registry and
  // builds the world on it.
  World& make() {
    reg.finalize();
    Platform pf;
    pf.sound = &sound;
    pf.device = &device;
    pf.games = &games;
    w = std::make_unique<World>(reg, pf, 7);
    click = reg.find_sound("clickbuttons");
    music = reg.find_sound("Half_bit");
    return *w;
  }
};

// The ids the handlers below need, found once the registry is made.
RestWorld* g_rest = nullptr;

// One row of the table. define runs on the bare registry before make(); set_up runs on the
// finished world, after the probe is created and before the first step.
struct RestCase {
  const char* what;
  bool rests;  // within a few frames, and then at every frame; or at none of 60
  std::function<void(Registry&, SpriteId)> define;
  // Left null when the probe needs nothing beyond its creation.
  std::function<void(World&, Entity&)> set_up = nullptr;
};

// Each case gets a world of its own with a single probe at (32, 64) and runs 60 frames without
// input, so what keeps it awake or lets it rest comes from that case's kind and set-up.
TEST(Rest, AWorldRestsOnlyWhenNothingCouldChange) {
  using H = Handler;
  const H nothing = [](World&, Entity&) {};
  const RestCase cases[] = {
      {"a still picture with a step that changes nothing", true,
       [&](Registry& r, SpriteId s) { r.define("probe").with_sprite(s).on(Ev::Step, nothing); }},
      {"a still picture drawn by its own handler", true,
       [](Registry& r, SpriteId s) {
         // The handler runs at every frame but adds the same two items each time. Drawing alone
         // must not count as a change, or no screen with a Draw handler could ever rest.
         r.define("probe").with_sprite(s).on(Ev::Draw, [](World& w, Entity& e) {
           w.draw_self(e);
           w.draw_text(e.x(), e.y(), "still");
         });
       }},
      {"a step that sets what is already set", true,
       [](Registry& r, SpriteId s) {
         // The probe is created at (32, 64), so the move goes nowhere. The image index and the
         // score can differ in the first frame at most; after that each write stores the value
         // already there. Writing must therefore be judged by its result, not by the fact that it
         // happened.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity& e) {
           e.image_index = 1;
           w.set_pos(e, 32, 64);
           w.st.score = 5;
         });
       }},
      {"moving", false, [](Registry& r, SpriteId s) { r.define("probe").with_sprite(s); },
       [](World& w, Entity& e) { w.set_motion(e, 0.5, 0); }},
      {"moving too slowly to leave its pixel for a while", false,
       [](Registry& r, SpriteId s) { r.define("probe").with_sprite(s); },
       [](World& w, Entity& e) { w.set_motion(e, 1e-9, 90); }},
      {"falling", false, [](Registry& r, SpriteId s) { r.define("probe").with_sprite(s); },
       [](World&, Entity& e) { e.gravity = 0.1; }},
      {"animating", false, [](Registry& r, SpriteId s) { r.define("probe").with_sprite(s); },
       [](World&, Entity& e) { e.image_speed = 0.25; }},
      {"an alarm far ahead", false,
       [&](Registry& r, SpriteId s) { r.define("probe").with_sprite(s).on_alarm(3, nothing); },
       [](World& w, Entity& e) { w.set_alarm(e, 3, 5000); }},
      {"counting in a field", false,
       [](Registry& r, SpriteId s) {
         // The count goes 1, 2, 3 and so on while the picture stays the same, so comparing the
         // drawing alone would wrongly let this world sleep.
         r.define("probe").with_sprite(s).on(
             Ev::Step, [](World&, Entity& e) { e.set(kCount, e.get(kCount) + 1); });
       }},
      {"blinking", false,
       [](Registry& r, SpriteId s) {
         // The state repeats with a period of two frames: frame n equals frame n - 2 but not frame
         // n - 1. Rest needs neighbouring frames to agree.
         r.define("probe").with_sprite(s).on(Ev::EndStep,
                                             [](World&, Entity& e) { e.visible = !e.visible; });
       }},
      {"fading", false,
       [](Registry& r, SpriteId s) {
         // The change is tiny: after 60 frames the alpha is still about 0.94 of where it began.
         // Any difference has to count, however small.
         r.define("probe").with_sprite(s).on(Ev::BeginStep,
                                             [](World&, Entity& e) { e.image_alpha *= 0.999; });
       }},
      {"turning a text over", false,
       [](Registry& r, SpriteId s) {
         // Both texts have one character, so a comparison of lengths would miss the change.
         r.define("probe").with_sprite(s).on(
             Ev::Step, [](World&, Entity& e) { e.text = e.text == "a" ? "b" : "a"; });
       }},
      {"drawing a random number", false,
       [](Registry& r, SpriteId s) {
         // There are few possible texts, so the same one often comes twice running. Two equal
         // pictures prove nothing here; it is the use of the generator that has to keep the world
         // awake.
         r.define("probe").with_sprite(s).on(Ev::Draw, [](World& w, Entity&) {
           w.draw_text(0, 0, format_number(std::floor(w.random(3))));
         });
       }},
      {"looking at the frame number", false,
       [](Registry& r, SpriteId s) {
         // The text stays the same for 30 frames and then turns over, for instance from frame 29
         // to frame 30. A run of equal frames is no promise about the next one, so reading the
         // frame number must itself prevent rest.
         r.define("probe").with_sprite(s).on(Ev::Draw, [](World& w, Entity&) {
           w.draw_text(0, 0, w.frame() % 60 < 30 ? "blink" : "");
         });
       }},
      {"looking at a module's own data", false,
       [](Registry& r, SpriteId s) {
         // The condition never holds and the score is never written, so no visible state differs
         // between frames. Asking for the module's data has to be enough.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (w.module_state<Tally>().n < 0) w.st.score = 1;
         });
       }},
      {"a new entity every frame, gone the next", false,
       [](Registry& r, SpriteId s) {
         // A second kind without sprite or handlers. It is defined here because the registry is
         // finalized before the probe's step first looks it up.
         r.define("spark");
         // One spark goes and another comes at the same place, so a comparison of counts and
         // positions would see no difference between frames.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           w.destroy_all(w.reg().find_kind("spark"));
           w.create(w.reg().find_kind("spark"), 0, 0);
         });
       }},
      {"playing a sound at every frame", false,
       [](Registry& r, SpriteId s) {
         // The kind is defined before make() has found the sound ids, so the handler reads click
         // through g_rest when it runs. A copy taken at definition time would be -1.
         r.define("probe").with_sprite(s).on(
             Ev::Step, [](World& w, Entity&) { w.pf.sound_play(g_rest->click); });
       }},
      {"a puff of smoke at every frame", false,
       [](Registry& r, SpriteId s) {
         // The effect goes straight to the platform and changes nothing in the entity, so the call
         // itself is the sole sign that the frame did something.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           w.pf.effect(Fx::Smoke, FxSize::Small, 0, 0, kWhite, true);
         });
       }},
      {"waiting for a sound played once to end", false,
       [](Registry& r, SpriteId s) {
         // The answer stays yes until the sound runs out, and then the score changes with no input
         // at all. The row relies on the music lasting longer than the 60 frames: once it had
         // ended, the question would be steady and the world could rest.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (!w.pf.sound_playing(g_rest->music)) w.st.score = 1;
         });
       },
       [](World& w, Entity&) { w.pf.sound_play(g_rest->music); }},
      {"asking after a looping sound", true,
       [](Registry& r, SpriteId s) {
         // The set-up has already started the loop, so the branch is not taken. A loop does not
         // end by itself, which makes its yes an answer that can be relied on while asleep.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (!w.pf.sound_playing(g_rest->music)) w.pf.sound_loop(g_rest->music);
         });
       },
       [](World& w, Entity&) { w.pf.sound_loop(g_rest->music); }},
      {"asking after a silent sound", true,
       [](Registry& r, SpriteId s) {
         // Click is never played in this world, so the answer stays no and the stop is not
         // reached. Silence can be ended by the game alone.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (w.pf.sound_playing(g_rest->click)) w.pf.sound_stop(g_rest->click);
         });
       }},
      {"waiting for the games service", false,
       [](Registry& r, SpriteId s) {
         // A sign-in can finish between two frames without the game doing anything, so the world
         // has to keep asking even while the answer stays the same.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (w.pf.games_signed_in()) w.st.score = 1;
         });
       }},
      {"waiting for the network", false,
       [](Registry& r, SpriteId s) {
         // The connection can drop at any moment from outside, so a steady yes is no ground for
         // sleeping.
         r.define("probe").with_sprite(s).on(Ev::Step, [](World& w, Entity&) {
           if (!w.pf.network_connected()) w.st.score = 1;
         });
       }},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.what);
    RestWorld t;
    // Set before the kinds are defined, while the ids in t are still -1; the handlers follow the
    // pointer later, during step().
    g_rest = &t;
    c.define(t.reg, t.reg.define_sprite("spr_probe", 32, 32, 4));
    World& w = t.make();
    // Watching starts before the first frame, so all 60 frames are judged.
    w.watch_rest(true);
    Entity& e = w.create(t.reg.find_kind("probe"), 32, 64);
    if (c.set_up) c.set_up(w, e);
    int first = -1, resting = 0;
    for (int f = 0; f < 60; ++f) {
      w.step({});
      if (w.resting()) {
        ++resting;
        if (first < 0) first = f;
      }
    }
    if (c.rests) {
      EXPECT_GE(first, 0);
      // The first frames may still settle, as when a handler stores its values for the first time,
      // so rest may begin as late as frame 3.
      EXPECT_LE(first, 3);
      // Once begun, rest must hold to the end: a first resting frame of 2 has to give 58 resting
      // frames.
      EXPECT_EQ(resting, 60 - first);
    } else {
      EXPECT_EQ(resting, 0) << "first at frame " << first;
    }
  }
  // The world it pointed to was destroyed at the end of the last pass.
  g_rest = nullptr;
}

// One world goes through watching, input and quiet in turn. Rest takes two watched frames in a row
// without input, so each interruption costs two more quiet frames before the world rests again.
TEST(Rest, InputOrAnUnwatchedWorldNeverRests) {
  RestWorld t;
  t.reg.define("probe").with_sprite(t.reg.define_sprite("spr_probe", 32, 32));
  World& w = t.make();
  w.create(t.reg.find_kind("probe"), 0, 0);
  for (int f = 0; f < 10; ++f) w.step({});
  EXPECT_FALSE(w.resting()) << "not watched";
  // The ten quiet frames before this do not count, since they were not watched.
  w.watch_rest(true);
  w.step({});
  EXPECT_FALSE(w.resting()) << "one frame is not yet two alike";
  w.step({});
  EXPECT_TRUE(w.resting());
  // The pointer comes back to where it already was: nothing changes, but input came.
  w.step({InputEvent(InputEvent::Move, w.mouse_x, w.mouse_y)});
  EXPECT_FALSE(w.resting());
  w.step({});
  EXPECT_FALSE(w.resting()) << "the frame before had input";
  w.step({});
  EXPECT_TRUE(w.resting());
  // Nothing in the world changes here; a frame that is not watched must not report rest, even
  // straight after one that did.
  w.watch_rest(false);
  w.step({});
  EXPECT_FALSE(w.resting());
}

// Every call that acts on the machine counts, and so does every answer that may change by
// itself; an answer only the game can change does not.
TEST(Rest, CallsOnTheMachineStirAndSteadyAnswersDoNot) {
  // The rows share one world and run from top to bottom, each relying on the sound and file state
  // left by those above. No frame passes between them, so a sound played once is still playing
  // when the next row asks. Moving a row can change its expected answer.
  RestWorld t;
  World& w = t.make();
  PlatformCalls& pf = w.pf;
  struct Call {
    const char* what;
    bool stirs;
    std::function<void()> call;
  } calls[] = {
      {"a sound never played, asked after", false, [&] { pf.sound_playing(t.click); }},
      {"a sound played", true, [&] { pf.sound_play(t.click); }},
      {"that sound, playing, asked after", true, [&] { EXPECT_TRUE(pf.sound_playing(t.click)); }},
      {"that sound stopped", true, [&] { pf.sound_stop(t.click); }},
      {"that sound, stopped, asked after", false, [&] { EXPECT_FALSE(pf.sound_playing(t.click)); }},
      {"a loop started", true, [&] { pf.sound_loop(t.music); }},
      {"the loop asked after", false, [&] { EXPECT_TRUE(pf.sound_playing(t.music)); }},
      {"the loop played again, once", true, [&] { pf.sound_play(t.music); }},
      {"played once, asked after", true, [&] { EXPECT_TRUE(pf.sound_playing(t.music)); }},
      {"a vibration", true, [&] { pf.haptic(2); }},
      {"the vibration stopped", true, [&] { pf.haptic_stop(); }},
      {"an effect", true, [&] { pf.effect(Fx::Ring, FxSize::Large, 1, 2, kRed, false); }},
      {"a file written", true, [&] { pf.file_write("a.dat", "x"); }},
      {"a file read", false,
       [&] {
         // The row above has written the file. Reading it is steady, because its content changes
         // through calls that stir on their own account.
         std::string out;
         pf.file_read("a.dat", out);
       }},
      {"a file looked for", false, [&] { pf.file_exists("a.dat"); }},
      {"a file removed", true, [&] { pf.file_delete("a.dat"); }},
      {"whether a file is kept", true, [&] { pf.file_kept("a.dat"); }},
      {"the device", false, [&] { pf.is_phone(); }},
      {"the network", true, [&] { pf.network_connected(); }},
      {"the screen kept awake", true, [&] { pf.keep_awake(true); }},
      {"the games service there", true, [&] { pf.games_available(); }},
      {"signed in", true, [&] { pf.games_signed_in(); }},
      {"a sign-in", true, [&] { pf.games_sign_in(); }},
      {"a score posted", true, [&] { pf.games_post_score("b", 3); }},
      {"the leaderboards shown", true, [&] { pf.games_show_leaderboards(); }},
      {"an ad banner", true, [&] { pf.ads_banner(1, 2); }},
      {"pictures let go", true, [&] { pf.flush_textures(); }},
  };
  for (const Call& c : calls) {
    // Only whether the counter moved is compared, so a call may raise it by more than one.
    uint64_t before = pf.stirs();
    c.call();
    EXPECT_EQ(pf.stirs() != before, c.stirs) << c.what;
  }
  // The sound played once ends by itself; asked after then, it is steady again.
  for (int f = 0; f < 2000 && pf.sound_playing(t.music); ++f) w.step({});
  // Taken after the loop, because each question put while the sound was still playing has moved
  // the counter.
  uint64_t before = pf.stirs();
  // This also fails if the sound outlasts the 2000 frames the loop allows.
  EXPECT_FALSE(pf.sound_playing(t.music));
  EXPECT_EQ(pf.stirs(), before);
}

// One frame's drawing, every item in full.
std::string drawing(const World& w) {
  // Two frames draw the same when these strings are equal. The items go in the order of the draw
  // list, so a mere change of order shows up as a difference as well.
  std::string out;
  for (const DrawItem& d : w.draws()) {
    out += std::to_string(int(d.type)) + " " + std::to_string(int(d.layer)) + " " +
           std::to_string(d.plain) + " " + std::to_string(d.sprite) + " " +
           std::to_string(d.frame) + " " + format_number(d.x) + " " + format_number(d.y) + " " +
           format_number(d.x2) + " " + format_number(d.y2) + " " + format_number(d.xscale) + " " +
           format_number(d.yscale) + " " + format_number(d.alpha) + " " + std::to_string(d.color) +
           " " + std::to_string(d.outline) + " " + std::to_string(int(d.font)) + " " +
           std::to_string(int(d.halign)) + " " + std::to_string(int(d.valign)) + " " + d.text +
           "\n";
  }
  return out;
}

// A player who mostly leaves the game alone across its screens and modes: after every frame
// that rests, the next frame without input must play nothing, draw the same and rest again.
TEST(Rest, EveryFrameAfterARestingOneIsTheSameNothing) {
  // The generator r starts anew for each device and is drawn from without regard to what the world
  // does, so both devices get the same sequence of screens and pointer events.
  for (DeviceKind device : {DeviceKind::Desktop, DeviceKind::Android}) {
    SimGame g(sim_setup(device, 11));
    World& w = *g.w;
    w.watch_rest(true);
    g.enter("startup");
    Rng r(99);
    const char* screens[] = {"main_menu",      "Game_modes",    "Mode_options", "options",
                             "Gamedifficulty", "Music_options", "pick_music",   "sensitivity",
                             "block_pick",     "HighScores",    "Ach_page1",    "Custom_Level",
                             "room1Maingame",  "dumperlevel",   "tutorial_room"};
    std::vector<std::string> rested;
    int checked = 0;
    for (int f = 0; f < 12000; ++f) {
      std::vector<InputEvent> in;
      // chance(n) comes true about once in n, so 12000 frames give some 30 screen changes. The
      // chain allows one action a frame, and about 96 frames in 100 have none, which leaves the
      // quiet stretches that rest needs.
      if (r.chance(400)) {
        w.st.maingamestarted = r.below(2);
        w.st.music = r.below(3) == 0;
        w.goto_screen(screens[r.below(int(std::size(screens)))]);
      } else if (r.chance(90)) {
        in.push_back({InputEvent::Press, r.real(416), r.real(672)});
      } else if (r.chance(90)) {
        // Releases are drawn independently of presses, so one may come without a press or far from
        // it.
        in.push_back({InputEvent::Release, r.real(416), r.real(672)});
      } else if (r.chance(60)) {
        in.push_back({InputEvent::Move, r.real(416), r.real(672)});
      }
      // A false result means the game asked to quit. The request is cancelled and play goes on
      // from the startup screen, so one quit does not cut the run short.
      if (!w.step(in)) {
        w.cancel_quit();
        w.enter_screen_now(w.startup_screen);
        continue;
      }
      if (!w.resting()) continue;
      // A stay on one screen is listed once, however many frames rest there; a later return to it
      // is listed again.
      if (rested.empty() || rested.back() != w.screen_name()) rested.push_back(w.screen_name());
      // Picture, hash and frame number are taken before the extra step, because that step replaces
      // them.
      const std::string picture = drawing(w);
      const uint64_t hash = w.hash();
      const int64_t frame = w.frame();
      // Emptied so that the list holds only what the extra frame does.
      w.pf.events.clear();
      ASSERT_TRUE(w.step({}));
      ++checked;
      SCOPED_TRACE(w.screen_name() + " at frame " + std::to_string(frame));
      // The message is built only when the check fails, so the first event is read only when there
      // is one.
      EXPECT_TRUE(w.pf.events.empty()) << w.pf.format_event(w.pf.events[0]);
      EXPECT_EQ(drawing(w), picture);
      EXPECT_EQ(w.hash(), hash);
      EXPECT_TRUE(w.resting());
      // Stops at the first difference, since later frames would repeat the same failure thousands
      // of times.
      if (HasFailure()) return;
    }
    // The player left the menus alone often enough for them to rest, the main menu too on a
    // desktop (a phone's main menu keeps asking the games service, whose sign-in may finish
    // at any frame).
    if (device == DeviceKind::Desktop) {
      EXPECT_NE(std::find(rested.begin(), rested.end(), "main_menu"), rested.end());
    }
    // Guards against a pass without substance: if the world hardly ever rested, the checks above
    // would hardly have run.
    EXPECT_GT(checked, 300);
  }
}

}  // namespace
}  // namespace cubi
