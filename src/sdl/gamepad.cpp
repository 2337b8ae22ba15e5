// Controllers plugged in and pulled out while the game runs, and their events.
#include "sdl/gamepad.h"

#include <cstdio>

namespace cubi {

using controls::PadAxis;
using controls::PadButton;
using controls::PadEvent;

// Turns SDL's controller events into the core's pad events and keeps the table of open
// controllers. The table is keyed by joystick instance id, and the same id goes along with each
// event to tell one pad from another. A plugged-in pad has to be opened before SDL reports its
// buttons and sticks, so the added event comes first for each. Buttons and axes pass through the
// two lookups, which return nullopt for what the game does not use.
std::optional<PadButton> pad_button(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> pad_axis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    default: return std::nullopt;
  }
}

// Each entry holds one open reference, so a single close apiece balances them.
Gamepads::~Gamepads() {
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
}

bool Gamepads::handle(const SDL_Event& e, controls::Controls* c) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // The event names the device index; everything after it names the instance.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts opens of the same device, so this close gives back only the second reference
        // and the stored pointer stays valid.
        if (open_.count(id))
          SDL_GameControllerClose(pad);  // told twice (present at start-up and added)
        else
          open_[id] = pad;
        std::fprintf(stderr, "cubimora: controller %s\n", SDL_GameControllerName(pad));
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = open_.find(e.cdevice.which);
      if (it != open_.end()) {
        SDL_GameControllerClose(it->second);
        open_.erase(it);
      }
      if (c) c->pad(e.cdevice.which, {PadEvent::Removed});
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A button without a match, such as a shoulder button, is still claimed with true but sends
      // nothing.
      if (auto b = pad_button(e.cbutton.button); b && c)
        c->pad(e.cbutton.which,
               {e.type == SDL_CONTROLLERBUTTONDOWN ? PadEvent::Down : PadEvent::Up, *b});
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (auto a = pad_axis(e.caxis.axis); a && c) {
        PadEvent ev{PadEvent::Axis};
        ev.axis = *a;
        // SDL's raw value, -32768 to 32767, goes on unscaled and with no dead zone applied here.
        ev.value = e.caxis.value;
        c->pad(e.caxis.which, ev);
      }
      return true;
    default: return false;
  }
}

}  // namespace cubi
