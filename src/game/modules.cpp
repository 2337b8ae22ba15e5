// Registration order matters only for kind ids; names resolve whatever the order.
#include "game/modules.h"

#include "game/fields.h"
#include "state/startup.h"

namespace cubi {

namespace {
// The screen table: every screen exists by name, even before its layout is built.
const char* const kScreens[] = {
    "startup",       "main_menu",      "Game_modes",    "Mode_options", "Custom_Level",
    "options",       "Gamedifficulty", "Music_options", "pick_music",   "sensitivity",
    "block_pick",    "Name_Entry",     "HighScores",    "Ach_page1",    "Ach_page2",
    "Ach_page3",     "Ach_page4",      "Ach_page5",     "Ach_page6",    "tutorial_room",
    "room1Maingame", "dumperlevel",    "Cus_level1",    "Cus_level2",   "Cus_level3",
    "Cus_level4",    "Cus_level5",     "Cus_level6",    "Cus_level7",   "Cus_level8",
    "Cus_level9",    "Cus_level10",
};
}  // namespace

void register_game(Registry& reg) {
  reg.declare_fields(kGameFields, kGameFieldCount);
  for (const char* s : kScreens) reg.screen(s);
  register_state(reg);
  register_board(reg);
  register_levels(reg);
  register_screens(reg);
  register_progress(reg);
  register_services(reg);
  register_tutorial(reg);
  register_custom_levels(reg);
  reg.finalize();
}

const Registry& game_registry() {
  static Registry reg = [] {
    Registry r;
    register_game(r);
    return r;
  }();
  return reg;
}

}  // namespace cubi
