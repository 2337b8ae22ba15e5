// The end of a level: the check that sees the board cleared, the fireworks, the winner
// banner, the summary's opening and the tap that books the level and moves on.
#include "game/fields.h"
#include "levels/levels.h"
#include "progress/saves.h"
#include "state/feedback.h"

namespace cubi::levels {

namespace {

// Guards the time penalty, because fireworks_tick runs many times for one won level.
constexpr FieldId F_minustime = fid("minustimefromsocreonce");
constexpr FieldId F_tapped = fid("summorytapped");

// ---------------------------------------------------------------- the check

void check_create(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  w.set_pos(e, 0, 640);
  if (w.pf.sound_playing(S.gamemusic)) w.pf.sound_stop(S.gamemusic);
  w.st.bestthescorecomplete = 0;
  w.st.fireworkshow = 0;
  w.st.closesummory = 0;
  e.set(F_minustime, 0);
  e.set(F_tapped, 0);
  // With beatscore on this stays 0, so an empty board alone does not start the win in
  // check_end_step.
  if (w.st.beatscore == 0) w.st.bestthescorecomplete = 1;
}

// Both tests are needed: the recorded counts are refreshed in the level counter's step, so they
// can differ from the live blocks within a frame.
bool cleared(World& w) {
  return !board_has_blocks(w) && all_counts_zero(w.st);
}

void check_end_step(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Colour(&kColours)[6] = colours(w);
  Record& st = w.st;
  // Any-blocks left over once the colours are gone are removed before the cleared test below.
  if (all_counts_zero(st) && w.exists(K.anyblock)) w.destroy_all(K.anyblock);
  if (st.fireworkshow < 2 && st.bestthescorecomplete == 1 && cleared(w)) {
    w.set_alarm(e, 0, 1);
    if (st.fireworkshow == 0) {
      // The value 2 tells fireworks_tick that the win is new. The tick must see it before
      // check_step adds to it, or the summary alarm is never armed and levelcomplete never rises.
      st.fireworkshow = 2;
      w.create(K.winner, 64, 265);
    }
  }
  for (const Colour& c : kColours)
    if (!w.exists(c.kind)) st.*c.count = 0;
}

void check_step(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  Record& st = w.st;
  if (st.levelcomplete == 1) {
    // The play tracks are silenced on each step of a won level, as a track may have been started
    // since the last one.
    for (int t = 1; t <= 4; ++t)
      if (w.pf.sound_playing(track(w, t))) w.pf.sound_stop(track(w, t));
  }
  if (st.fireworkshow > 0 && st.beatscore == 0 && cleared(w)) {
    // Arming alarm 0 again on each step keeps the fireworks running. With beatscore on this branch
    // is skipped, and check_end_step does it instead while fireworkshow is below 2.
    w.set_alarm(e, 0, 1);
    st.fireworkshow += 2;
    if (!w.exists(K.winner)) w.create(K.winner, 64, 265);
    w.destroy_all(K.dud);
    w.destroy_all(K.breakable);
    if (st.customlevels == 1) {
      if (int n = custom_level_number(w)) {
        // On Cus_level3 this builds "cuslevelcomplete3". If the record has no field of that name
        // the flag is skipped, but customcompleted still takes the number.
        const std::string name = "cuslevelcomplete" + std::to_string(n);
        if (const FieldInfo* f = record_field(name)) st.*f->num = 1;
        st.customcompleted = n;
      }
    }
  }
  if (st.closesummory == 1) w.destroy_all(K.winner);
}

// ---------------------------------------------------------------- fireworks

struct Burst {
  Fx fx;
  double x, y;
  Color c;
};
// One firework: a 1 in `odds` chance per tick, with the first `bursts` entries of b shown
// together.
struct FireworkRow {
  int odds;
  int bursts;
  Burst b[3];
  int haptic;  // 0: none
};

constexpr Color kRedC = rgb(255, 0, 0), kGreenC = rgb(0, 255, 0), kOrangeC = rgb(255, 128, 0),
                kLime = rgb(128, 255, 0), kDarkPurple = rgb(64, 0, 64), kPink = rgb(255, 128, 255),
                kDarkTeal = rgb(64, 128, 128), kGrey = rgb(128, 128, 128),
                kSpring = rgb(0, 255, 64), kDarkBlue = rgb(0, 0, 160), kYellowC = rgb(255, 255, 0),
                kBlueC = rgb(0, 0, 255), kMidBlue = rgb(0, 128, 192), kRose = rgb(255, 0, 128),
                kOliveC = rgb(128, 128, 0), kWhiteC = rgb(255, 255, 255);
constexpr Fx FW = Fx::Firework;

// The order of the rows matters: fireworks_tick ties extra sounds to indexes 9 and 11, so a row
// inserted or moved would shift them.
const FireworkRow kFireworks[12] = {
    {45, 2, {{FW, 234, 256, kRedC}, {FW, 156, 64, kGreenC}}, 73},
    {35, 2, {{FW, 276, 256, kGreenC}, {FW, 312, 64, kOrangeC}}, 0},
    {55, 2, {{FW, 276, 345, kOrangeC}, {FW, 156, 64, kLime}}, 76},
    {65, 2, {{FW, 32, 480, kDarkPurple}, {FW, 48, 420, kOrangeC}}, 0},
    {34, 2, {{FW, 178, 234, kDarkPurple}, {FW, 198, 276, kPink}}, 80},
    {24, 2, {{FW, 48, 64, kDarkTeal}, {FW, 64, 48, kGrey}}, 0},
    {26, 2, {{FW, 128, 65, kSpring}, {Fx::Explosion, 135, 56, kDarkBlue}}, 81},
    {34, 2, {{FW, 96, 128, kYellowC}, {FW, 112, 96, kBlueC}}, 0},
    {25, 2, {{FW, 223, 456, kSpring}, {FW, 245, 478, kMidBlue}}, 75},
    {26, 2, {{FW, 267, 496, kRose}, {FW, 245, 478, kBlueC}}, 0},
    {29, 2, {{FW, 178, 234, kDarkPurple}, {FW, 198, 276, kRedC}}, 82},
    {65, 3, {{FW, 288, 288, kOliveC}, {FW, 288, 288, kGrey}, {FW, 288, 288, kWhiteC}}, 79},
};

void firework_haptic(World& w, int n) {
  if (!vibrations_on(w)) return;
  w.pf.haptic(n);
  // The effect is stopped by the controller's alarm 1 after 14 frames; a later firework sets the
  // timer again.
  set_haptics_timer(w, 14);
}

void fireworks_tick(World& w, Entity& e) {
  const Sounds& S = sounds(w);
  Record& st = w.st;
  if (st.closesummory == 1) return;
  // The time penalty of the normal game and block drop; an odd clock takes off a half point.
  if (st.beatclock == 0 && st.beatscore == 0 && st.sandboxmode == 0 && e.get(F_minustime) == 0) {
    // A clock of 75 takes 37.5 points off the score. The mark set next keeps later ticks from
    // charging it again.
    st.score -= st.maingameclock / 2;
    e.set(F_minustime, 1);
  }
  // The rows are drawn independently, so one tick may fire several fireworks or none.
  for (int i = 0; i < 12; ++i) {
    const FireworkRow& r = kFireworks[i];
    if (!w.chance(r.odds)) continue;
    for (int b = 0; b < r.bursts; ++b)
      w.pf.effect(r.b[b].fx, FxSize::Medium, r.b[b].x, r.b[b].y, r.b[b].c, true);
    if (i == 9 && w.chance(10)) sfx(w, S.rand1);
    if (i == 11) sfx(w, S.mortar);
    if (r.haptic) firework_haptic(w, r.haptic);
  }
  // The second launch sound gets its chance only when the first is silent and was not picked.
  // Either one arms alarm 2, so the bang follows 8 frames later.
  if (!w.pf.sound_playing(S.takeoff)) {
    if (w.chance(25)) {
      sfx(w, S.takeoff);
      w.set_alarm(e, 2, 8);
    } else if (!w.pf.sound_playing(S.takeoff1) && w.chance(25)) {
      sfx(w, S.takeoff1);
      w.set_alarm(e, 2, 8);
    }
  }
  if (st.fireworkshow == 2) {
    // The summary opens 275 frames after the first tick. Moving fireworkshow off 2 makes this
    // happen once per win.
    w.set_alarm(e, 1, 275);
    st.fireworkshow = 1;
    st.levelcomplete += 1;
  }
}

void bang(World& w, Entity&) {
  const Sounds& S = sounds(w);
  if (w.pf.sound_playing(S.bang)) return;
  // One bang in three uses the first sound, the others the second.
  if (w.chance(3))
    sfx(w, S.bang);
  else
    sfx(w, S.bang2);
}

void summary_opens(World& w, Entity&) {
  w.st.closesummory = 1;
  // With the flag at 0 the next level's advancer adds one to the level number. It is 1 while
  // blocks stand, so restarting a lost level keeps its number.
  w.st.roomcouterforrest = 0;
}

// ---------------------------------------------------------------- the summary tap

void summary_tap(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Screens& SC = screens(w);
  Record& st = w.st;
  // Taps count only while the summary is open and the in-game menu is not.
  if (st.closesummory != 1 || st.drawinfoonexit != 0 || e.get(F_tapped) == 1) return;
  e.set(F_tapped, 1);  // one booking per level, however many presses one frame holds
  save_global6(w);
  save_ach(w);
  if (st.diffsetting == 8) st.beat10inssanelevels += 1;
  st.totallevelscomplete += 1;
  st.levelsinROWcomplete += 1;
  if (st.dumpermode == 1) {
    // Closing the summary here also makes the tests further down fail, so the tap does not pick a
    // second screen.
    st.closesummory = 0;
    st.maingameclock = 0;
    st.beat5dumperlevels += 1;
    w.goto_screen(SC.dumper);
  }
  if (st.sandboxmode == 1) {
    st.closesummory = 0;
    // The sandbox replays the same screen; controller_create turns the 2 back into 1 after the
    // restart.
    st.sandboxmode = 2;
    w.restart_screen();
  }
  if (st.closesummory == 1 && all_counts_zero(st)) {
    w.destroy_all(K.winner);
    // Every other mode moves on to its next level; a game won at 0 lives goes on too, so
    // the score still reaches the high-score table when the game ends.
    if (st.customlevels == 1) {
      w.goto_screen(SC.custom_level);
    } else if (st.maingamestarted == 1) {
      w.goto_screen(SC.room1);
    } else if (st.beatclock == 1) {
      st.BTCsum = 1;
      st.beat5BTClevels += 1;
      w.goto_screen(SC.room1);
    } else if (st.beatscore == 1) {
      st.beat5BTSlevels += 1;
      w.goto_screen(SC.room1);
    }
  }
  // The time has already been charged by fireworks_tick, so the next level's clock starts from 0.
  if (st.closesummory == 1 && st.maingamestarted == 1 && st.maingameclock > 0) st.maingameclock = 0;
}

// ---------------------------------------------------------------- winner banner

void winner_create(World& w, Entity& e) {
  w.set_box(e, 0, 0, 0, 0);  // an image only: it must not stop or block anything
  w.st.drawbgonceperlvl = 0;
  w.st.roomcouterforrest = 0;
  // The music waits 3 frames; winner_music then loops it if music is on (0) and it is not already
  // playing.
  w.set_alarm(e, 3, 3);
}

void winner_music(World& w, Entity&) {
  const Sounds& S = sounds(w);
  if (!w.pf.sound_playing(S.gamemusic) && w.st.music == 0) w.pf.sound_loop(S.gamemusic);
}

}  // namespace

void register_endlevel(Registry& reg) {
  // The sprite ids are read while registering, so the module's Ids must be filled before this
  // call.
  const Sprites& SP = reg.ids<Ids>().SP;
  reg.define("objEndLevelCheck")
      .with_visible(false)
      .on(Ev::Create, check_create)
      .on(Ev::Step, check_step)
      .on(Ev::EndStep, check_end_step)
      .on(Ev::PressAny, summary_tap)
      .on_alarm(0, fireworks_tick)
      .on_alarm(1, summary_opens)
      .on_alarm(2, bang);
  reg.define("obj_winner")
      .with_sprite(SP.winner)
      .with_depth(-500)
      .on(Ev::Create, winner_create)
      .on_alarm(3, winner_music);
}

}  // namespace cubi::levels
