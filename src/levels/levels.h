// Shared pieces of the levels module: the kinds it creates or counts, the colour table, and
// the helpers the level rules have in common (free cells, game over, device wording).
#pragma once

#include <initializer_list>
#include <string>

#include "game/slots.h"
#include "runtime/world.h"
#include "state/colours.h"

namespace cubi::levels {

// Kinds of this module and the ones it refers to by name.
struct Kinds {
  KindId make_color, block_adder, anyblockmaker, setep, firstload, main_lvl_count, room_counter,
      end_check, winner, dumper, clock, bts, betterluck;
  KindId block, anyblock_parent, anyblock, gameover, dud, breakable, endblock, tut_dud, hud, menu;
};

// One colour of the fixed colour order, with the record fields that belong to it.
struct Colour {
  const char* kind_name;
  KindId kind;
  double Record::*count;  // blocks of the colour's kind on the board
  double Record::*bak;    // the count 15 frames after the level started
  double Record::*points;
  double Record::*look;
  SpriteId looks[3];
};

struct Sounds {
  SoundId gamemusic, half_bit, killing_time, take_the_lead, zap_beat;
  SoundId takeoff, takeoff1, bang, bang2, rand1, mortar;
};

struct Sprites {
  SpriteId make_color, panel, heading, separator, time, winner, betterluck, anyblock;
};

struct Screens {
  ScreenId room1, dumper, highscores, custom_level, tutorial, main_menu;
};

// The module's ids and its colour rows, filled when it registers.
struct Ids {
  static constexpr int kSlot = kIdsLevels;
  Kinds K;
  Sounds S;
  Sprites SP;
  Screens SC;
  Colour colours[6];
};
inline const Ids& ids(const World& w) {
  return w.reg().ids<Ids>();
}
inline const Kinds& kinds(const World& w) {
  return ids(w).K;
}
inline const Sounds& sounds(const World& w) {
  return ids(w).S;
}
inline const Sprites& sprites(const World& w) {
  return ids(w).SP;
}
inline const Screens& screens(const World& w) {
  return ids(w).SC;
}
inline const Colour (&colours(const World& w))[6] {
  return ids(w).colours;
}

// The four play tracks by their number in `musicplaying` (1 to 4); index 0 is unused.
SoundId track(const World& w, int n);

inline bool all_counts_zero(const Record& st) {
  for (const BlockColour& c : kBlockColours)
    if (st.*c.count != 0) return false;
  return true;
}

inline bool board_has_blocks(World& w) {
  return w.exists(kinds(w).block);
}

// No block of any kind (colour, cracked, any-block, obstacle, edge) stands in the cell.
bool cell_free(World& w, double x, double y);

// The custom level N of the screen Cus_levelN, or 0 on any other screen.
int custom_level_number(const World& w);

// The tap form of a prompt on a phone, the click form on a desktop.
std::string act_word(const World& w);
// The white panel across the board when a level is lost: its lines 22 pixels apart from
// `top`, and the restart prompt at `restart_y`.
void draw_lost_panel(World& w, double top, std::initializer_list<const char*> lines,
                     double restart_y);

// Every block turns into the inert game-over kind, the HUD goes and the high scores follow.
void game_over(World& w);

// Stops the haptic effect that a firework or a crack started, once the controller's timer
// (its alarm 1) runs out.
void set_haptics_timer(World& w, int frames);

void register_fill(Registry& reg);
void register_controller(Registry& reg);
void register_counter(Registry& reg);
void register_endlevel(Registry& reg);
void register_modes(Registry& reg);
void register_play_screens(Registry& reg);

}  // namespace cubi::levels
