// SDL's events to the game's input events.
#include "sdl/input.h"

#include <string>

#include "look/keys.h"

namespace cubi {

// Translates SDL events into game input events appended to the caller's list, or into two request
// flags that are set here and never cleared. Mouse and finger positions are first converted to the
// logical screen and then pass through one shared pointer state, which carries a press from event
// to event, so events must arrive in order. Keys and typed text bypass that state.
std::string printable_text(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
    unsigned char c = *p;
    // Bytes from 0x80 up are kept, so multi-byte characters stay whole: C3 A9 passes unchanged,
    // while "a", tab, "b" becomes "ab".
    if (c < 0x20 || c == 0x7F) continue;  // control characters
    out += char(c);
  }
  return out;
}

void InputMapper::handle(const SDL_Event& e, const InputContext& ctx,
                         std::vector<InputEvent>& out) {
  auto logical = [&](double wx, double wy) {
    return window_to_logical(ctx.view, wx, wy, ctx.dpi_x, ctx.dpi_y);
  };
  switch (e.type) {
    case SDL_QUIT: quit_requested = true; break;
    case SDL_WINDOWEVENT:
      // Leaving the window for another with the button held: the press ends here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.cancel(out);
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      SDL_Scancode sc = e.key.keysym.scancode;
      bool alt = e.key.keysym.mod & KMOD_ALT;
      // Tested before the key table, or Alt+Enter would also reach the game as Enter. Repeats are
      // swallowed too, so holding the keys toggles only once.
      if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!e.key.repeat) fullscreen_toggle_requested = true;
        break;
      }
      const bool repeat = e.key.repeat != 0;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK || sc == SDL_SCANCODE_AC_BACK) {
        push_back_key(repeat, out);
        break;
      }
      Key key;
      switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::Enter; break;
        case SDLK_BACKSPACE: key = Key::Backspace; break;
        case SDLK_LEFT: key = Key::Left; break;
        case SDLK_RIGHT: key = Key::Right; break;
        case SDLK_UP: key = Key::Up; break;
        case SDLK_DOWN: key = Key::Down; break;
        case SDLK_SPACE: key = Key::Space; break;
        case SDLK_TAB: key = Key::Tab; break;
        // Other keys give no key event; letters and digits arrive as SDL_TEXTINPUT instead.
        default: return;
      }
      push_play_key(key, e.key.keysym.mod & KMOD_SHIFT, repeat, ctx.typing, out);
      break;
    }
    case SDL_TEXTINPUT: {
      std::string t = printable_text(e.text.text);
      if (!t.empty()) {
        InputEvent ev(InputEvent::Text);
        ev.text = t;
        out.push_back(ev);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
      pointer_.mouse_move(logical(e.motion.x, e.motion.y), out);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      // SDL can make a mouse press out of a touch; taking both would count one tap twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const LogicalPoint p = logical(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT)
        pointer_.mouse_down(Pointer::Button::Left, p, e.button.timestamp, ctx.phone, out);
      else if (e.button.button == SDL_BUTTON_RIGHT)
        pointer_.mouse_down(Pointer::Button::Right, p, e.button.timestamp, ctx.phone, out);
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        pointer_.mouse_down(Pointer::Button::Middle, p, e.button.timestamp, ctx.phone, out);
      break;
    }
    case SDL_MOUSEBUTTONUP:
      // Only the left button's release is passed on; right and middle reach the pointer as presses
      // alone.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer_.mouse_up(logical(e.button.x, e.button.y), out);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are fractions of the window.
      const LogicalPoint p = logical(e.tfinger.x * ctx.win_w, e.tfinger.y * ctx.win_h);
      const int64_t id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN)
        pointer_.finger_down(id, p, e.tfinger.timestamp, out);
      else if (e.type == SDL_FINGERMOTION)
        pointer_.finger_move(id, p, out);
      else
        pointer_.finger_up(id, p, out);
      break;
    }
    default: break;
  }
}

}  // namespace cubi
