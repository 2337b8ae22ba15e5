// The random player and the invariants it checks.
#include "sim/soak.h"

#include <cmath>
#include <vector>

#include "runtime/format.h"
#include "runtime/rng.h"
#include "runtime/world.h"
#include "state/colours.h"

namespace cubi {

namespace {

struct Kinds {
  KindId block = kNoKind, anyblock = kNoKind, controller = kNoKind, counter = kNoKind,
         menu = kNoKind;
  KindId colours[6] = {kNoKind, kNoKind, kNoKind, kNoKind, kNoKind, kNoKind};
  KindId adder = kNoKind;
  explicit Kinds(const Registry& r) {
    block = r.find_kind("obj_block_controler");
    anyblock = r.find_kind("obj_anyblock_bonus");
    controller = r.find_kind("obj_setep_block");
    counter = r.find_kind("objMainLvlCount");
    menu = r.find_kind("obj_Ingame_Menu_controler");
    adder = r.find_kind("obj_block_adder");
    for (int i = 0; i < 6; ++i) colours[i] = r.find_kind(kBlockColours[i].kind);
  }
};

bool on_grid(double v) {
  return std::fmod(v, 32.0) == 0;
}

// The invariants, checked on a world between two frames; empty when all hold. The kinds are
// looked up once, as a long soak asks every frame. Right after a screen start no frame has
// counted the new board yet, so the counts are not compared then.
std::string check_invariants(World& w, const Kinds& k, bool fresh_screen) {
  const Record& st = w.st;
  auto fail = [](const std::string& s) { return s; };

  if (!std::isfinite(st.score) || std::fmod(st.score * 2, 1.0) != 0)
    return fail("score " + format_number(st.score) + " is not a whole or half number");
  if (std::floor(st.blocktotallives) != st.blocktotallives || st.blocktotallives > 99 ||
      st.blocktotallives < -1)
    return fail("lives " + format_number(st.blocktotallives) + " out of their range");

  const bool play = k.menu != kNoKind && w.exists(k.menu);
  if (!play) return "";
  if (k.controller != kNoKind && w.count(k.controller) > 1) return fail("two level controllers");
  if (k.counter != kNoKind && w.count(k.counter) > 1) return fail("two level counters");
  if (w.count(k.menu) > 1) return fail("two in-game menu controllers");

  // Every block at rest stands on a cell of the board.
  std::string bad;
  for (KindId fam : {k.block, k.anyblock}) {
    if (fam == kNoKind || !bad.empty()) continue;
    w.each(fam, [&](Entity& e) {
      if (!bad.empty() || e.speed != 0) return;
      if (e.x() == 0 && e.y() == 640) return;  // a parked base entity
      if (!on_grid(e.x()) || !on_grid(e.y()) || e.x() < 0 || e.x() > 384 || e.y() < 0 ||
          e.y() > 576)
        bad = w.reg().def(e.kind).name + " at rest off the grid at (" + format_number(e.x()) +
              ", " + format_number(e.y()) + ")";
    });
  }
  if (!bad.empty()) return bad;

  // The colour counts follow the board (a top-up may have added one block since the count).
  if (!fresh_screen && k.counter != kNoKind && w.exists(k.counter)) {
    const bool adding = k.adder != kNoKind && w.exists(k.adder);
    for (int i = 0; i < 6; ++i) {
      if (k.colours[i] == kNoKind) continue;
      int real = w.count(k.colours[i]);
      int diff = real - int(st.*kBlockColours[i].count);
      if (diff != 0 && !(adding && diff == 1))
        return fail("colour " + std::to_string(i) + " counted " +
                    format_number(st.*kBlockColours[i].count) + " but " + std::to_string(real) +
                    " on the board");
    }
  }
  return "";
}

}  // namespace

SoakResult soak(World& w, int64_t frames, uint64_t seed, void (*after_frame)(void*), void* ctx) {
  SoakResult res;
  Rng r(seed ^ 0x5eed5eed5eedull);
  const Registry& reg = w.reg();
  const Kinds kinds(reg);
  const char* screens[] = {"main_menu",      "Game_modes",    "Mode_options",  "options",
                           "Gamedifficulty", "Music_options", "pick_music",    "sensitivity",
                           "block_pick",     "Name_Entry",    "HighScores",    "Ach_page1",
                           "Custom_Level",   "tutorial_room", "room1Maingame", "dumperlevel",
                           "Cus_level1",     "Cus_level5",    "Cus_level10"};
  std::vector<InputEvent> in;
  ScreenId last = w.screen();
  uint64_t starts = w.screen_starts();
  double hold_x = 0, hold_y = 0;
  int holding = 0;  // frames until the release of a swipe
  for (int64_t f = 0; f < frames; ++f) {
    in.clear();
    // Now and then jump somewhere else with other settings, so every mode gets played.
    if (r.chance(2500)) {
      Record& st = w.st;
      int mode = r.below(5);
      st.maingamestarted = mode == 0;
      st.dumpermode = mode == 1;
      st.sandboxmode = mode == 2;
      st.beatscore = mode == 3;
      st.beatclock = mode == 4;
      st.diffsetting = 1 + r.below(8);
      st.anyblockoption = r.below(2);
      st.crackedmode = r.below(2);
      st.StopMora = r.below(2);
      st.controlstyle = r.below(4) == 0;
      st.blocktotallives = r.below(4);
      st.BlockMainCountLvls = r.below(3) ? 0 : r.below(60);
      ScreenId s = reg.find_screen(screens[r.below(int(std::size(screens)))]);
      st.customlevels = reg.screen_def(s).name.rfind("Cus_level", 0) == 0;
      if (s != kNoScreen) w.goto_screen(s);
    }
    if (holding > 0) {
      if (--holding == 0) in.push_back({InputEvent::Release, hold_x, hold_y});
    } else {
      int a = r.below(100);
      double x = r.real(416), y = r.real(672);
      double cx = std::floor(r.real(13)) * 32 + 16, cy = std::floor(r.real(19)) * 32 + 16;
      if (a < 12) {  // a swipe from a cell
        in.push_back({InputEvent::Press, cx, cy});
        int dir = r.below(4);
        double len = 20 + r.real(120);
        hold_x = cx + (dir == 0 ? len : dir == 1 ? -len : 0);
        hold_y = cy + (dir == 2 ? len : dir == 3 ? -len : 0);
        holding = 1 + r.below(6);
      } else if (a < 18) {
        in.push_back({InputEvent::Secondary, cx, cy});
      } else if (a < 24) {  // a tap anywhere: buttons, panels, summaries
        in.push_back({InputEvent::Press, x, y});
        hold_x = x;
        hold_y = y;
        holding = 1 + r.below(3);
      } else if (a < 25) {
        in.push_back({InputEvent::Back});
      } else if (a < 26) {
        in.push_back({InputEvent::Middle, cx, cy});
      } else if (a < 27) {
        InputEvent t{InputEvent::Text};
        const char* samples[] = {"a", "Zed", "=;[]", "\\\"", "\xc2\xa3", "  ", "abcdefgh"};
        t.text = samples[r.below(7)];
        in.push_back(t);
      } else if (a < 28) {
        InputEvent k{InputEvent::KeyPress};
        k.key = r.below(2) ? Key::Enter : Key::Backspace;
        in.push_back(k);
      } else if (a < 40) {
        in.push_back({InputEvent::Move, x, y});
      }
    }
    bool on = w.step(in);
    ++res.frames;
    if (after_frame) after_frame(ctx);
    if (!on) {
      // The player pressed quit: start the game again, as a player would.
      w.cancel_quit();
      w.enter_screen_now(w.startup_screen);
    }
    if (w.screen() != last) {
      ++res.screens;
      last = w.screen();
    }
    bool fresh = w.screen_starts() != starts;
    starts = w.screen_starts();
    std::string bad = check_invariants(w, kinds, fresh);
    if (!bad.empty()) {
      res.ok = false;
      res.failure = "frame " + std::to_string(w.frame()) + " on " + w.screen_name() + ": " + bad;
      return res;
    }
  }
  return res;
}

}  // namespace cubi
