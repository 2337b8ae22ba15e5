// SDL's events to the game's input events: mouse, touch (first finger only, double tap on
// phones), the Back key, typed text and the keys a screen or keyboard play may ask about.
#pragma once

#include <SDL.h>

#include <vector>

#include "look/pointer.h"
#include "look/viewport.h"
#include "runtime/world.h"

namespace cubi {

struct InputContext {
  Viewport view;                 // the logical screen in output pixels
  double dpi_x = 1, dpi_y = 1;   // output pixels per window coordinate
  int win_w = 416, win_h = 672;  // window size in window coordinates (for touches)
  bool phone = false;            // --device android|ios: mouse presses also make double taps
  bool typing = false;           // the game is taking a text: Backspace is not Back
};

class InputMapper {
 public:
  // Appends the game's events for one SDL event.
  void handle(const SDL_Event& e, const InputContext& ctx, std::vector<InputEvent>& out);

  bool quit_requested = false;
  bool fullscreen_toggle_requested = false;

 private:
  Pointer pointer_;
};

// The printable part of a UTF-8 text (control characters dropped).
std::string printable_text(const char* utf8);

}  // namespace cubi
