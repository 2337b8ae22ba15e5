// The progress module's parts register themselves through these (module.cpp calls them).
#pragma once

namespace cubi {

class Registry;
class World;
struct Entity;

void register_achievements(Registry& reg);
void register_keyboard(Registry& reg);
void register_highscore_screen(Registry& reg);

// Press feedback of every button: haptic effect 3 (phones, vibration on), then the click.
void press_feedback(World& w);
// On a desktop a button shows its second picture while the pointer is over it.
void button_hover(World& w, Entity& e);
// A button's face with its label centred on it.
void draw_button(World& w, const Entity& e, const char* label);

}  // namespace cubi
