// The progress module's parts register themselves through these (module.cpp calls them).
#pragma once

namespace cubi {

class Registry;
class World;
struct Entity;

void register_achievements(Registry& reg);
void register_keyboard(Registry& reg);
void register_highscore_screen(Registry& reg);

}  // namespace cubi
