// Placeholder until the stored files land: nothing is read or written yet.
#include "progress/saves.h"

namespace cubi {

void load_game_name(World&) {}
void load_ach(World&) {}
void load_options(World&) {}
void save_ach(World&) {}
void save_options(World&) {}
void save_game_name(World&) {}
void save_global6(World&) {}

}  // namespace cubi
