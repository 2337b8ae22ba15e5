// Game controllers through SDL's GameController API: opened when plugged in, closed when
// pulled out, their buttons and sticks handed on as the core's controller events.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "controls/controls.h"

namespace cubi {

// SDL's button and axis to the core's (nullopt for ones the game does not use).
std::optional<controls::PadButton> pad_button(Uint8 sdl_button);
std::optional<controls::PadAxis> pad_axis(Uint8 sdl_axis);

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // True when the event was a controller's (and is handled here). Its presses go to c, or
  // nowhere when c is null (a script plays instead of the player).
  bool handle(const SDL_Event& e, controls::Controls* c);

 private:
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace cubi
