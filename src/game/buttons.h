// What every button of the game shares, whichever module defines it: the press feedback, the
// hover picture on a desktop and the label centred on its face.
#pragma once

#include <string>

namespace cubi {

class World;
struct Entity;

// Haptic effect 3 where vibration is wanted, then the click while sound is on.
void press_feedback(World& w);
// On a desktop, frame 1 while the pointer is over the button, frame 0 otherwise.
void button_hover(World& w, Entity& e);
// The label in white, centred on the button's box (on its position when it has none).
void draw_button_label(World& w, const Entity& e, const std::string& label);
// The button's face and its label over it; a face with a label is drawn without its own.
void draw_labelled_button(World& w, const Entity& e, const std::string& label);

}  // namespace cubi
