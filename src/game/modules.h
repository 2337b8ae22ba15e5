// The whole game: every module's kinds, sprites and screens in one registry.
#pragma once

#include "runtime/registry.h"

namespace cubi {

void register_board(Registry& reg);
void register_levels(Registry& reg);
void register_screens(Registry& reg);
void register_progress(Registry& reg);
void register_services(Registry& reg);
void register_tutorial(Registry& reg);
void register_custom_levels(Registry& reg);

// Builds the registry of the game once and returns it (it never changes afterwards).
const Registry& game_registry();
// Registers everything into reg (tests that want their own registry use this).
void register_game(Registry& reg);

}  // namespace cubi
