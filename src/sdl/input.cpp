// SDL's events to the game's input events.
#include "sdl/input.h"

#include <string>

namespace cubi {

std::string printable_text(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p; ++p) {
    unsigned char c = *p;
    if (c < 0x20 || c == 0x7F) continue;  // control characters
    out += char(c);
  }
  return out;
}

void InputMapper::push_move(double x, double y, std::vector<InputEvent>& out) {
  last_x_ = x;
  last_y_ = y;
  if (!out.empty()) {
    InputEvent& last = out.back();
    // Only the latest position of a run of moves matters.
    if (last.type == InputEvent::Move) {
      last.x = x;
      last.y = y;
      return;
    }
    // The pointer is already there.
    if (last.type <= InputEvent::Middle && last.x == x && last.y == y) return;
  }
  out.push_back(InputEvent(InputEvent::Move, x, y));
}

void InputMapper::press(double x, double y, uint32_t ms, bool allow_double,
                        std::vector<InputEvent>& out) {
  push_move(x, y, out);
  out.push_back(InputEvent(InputEvent::Press, x, y));
  if (allow_double && taps_.tap(x, y, ms)) out.push_back(InputEvent(InputEvent::Secondary, x, y));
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
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (mouse_down_ || finger_down_)) {
        mouse_down_ = finger_down_ = false;
        out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
      }
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      SDL_Scancode sc = e.key.keysym.scancode;
      bool alt = e.key.keysym.mod & KMOD_ALT;
      if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!e.key.repeat) fullscreen_toggle_requested = true;
        break;
      }
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK || sc == SDL_SCANCODE_AC_BACK) {
        if (!e.key.repeat) out.push_back(InputEvent(InputEvent::Back));
        break;
      }
      InputEvent ev(InputEvent::KeyPress);
      ev.shift = e.key.keysym.mod & KMOD_SHIFT;
      ev.repeat = e.key.repeat != 0;
      switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: ev.key = Key::Enter; break;
        case SDLK_BACKSPACE:
          if (!ctx.typing && !e.key.repeat) out.push_back(InputEvent(InputEvent::Back));
          ev.key = Key::Backspace;
          break;
        case SDLK_LEFT: ev.key = Key::Left; break;
        case SDLK_RIGHT: ev.key = Key::Right; break;
        case SDLK_UP: ev.key = Key::Up; break;
        case SDLK_DOWN: ev.key = Key::Down; break;
        case SDLK_SPACE: ev.key = Key::Space; break;
        case SDLK_TAB: ev.key = Key::Tab; break;
        default: return;
      }
      out.push_back(ev);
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
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
      LogicalPoint p = logical(e.motion.x, e.motion.y);
      if (!p.inside) {
        if (!mouse_down_) break;
        p = clamp_logical(p);  // a drag may run into the bars
      }
      push_move(p.x, p.y, out);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      LogicalPoint p = logical(e.button.x, e.button.y);
      if (!p.inside) break;  // presses in the letterbox bars are not the game's
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A release the window never saw (the button let go elsewhere): end that press first,
        // so the game never waits for ever for a release.
        if (mouse_down_) out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
        mouse_down_ = true;
        press(p.x, p.y, e.button.timestamp, ctx.phone, out);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        push_move(p.x, p.y, out);
        out.push_back(InputEvent(InputEvent::Secondary, p.x, p.y));
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        push_move(p.x, p.y, out);
        out.push_back(InputEvent(InputEvent::Middle, p.x, p.y));
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
      mouse_down_ = false;
      LogicalPoint p = clamp_logical(logical(e.button.x, e.button.y));
      push_move(p.x, p.y, out);
      out.push_back(InputEvent(InputEvent::Release, p.x, p.y));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are fractions of the window.
      LogicalPoint p = logical(e.tfinger.x * ctx.win_w, e.tfinger.y * ctx.win_h);
      if (e.type == SDL_FINGERDOWN) {
        if (finger_down_ || mouse_down_ || !p.inside) break;  // the first finger is the pointer
        finger_down_ = true;
        finger_ = e.tfinger.fingerId;
        press(p.x, p.y, e.tfinger.timestamp, true, out);
      } else if (finger_down_ && e.tfinger.fingerId == finger_) {
        p = clamp_logical(p);
        push_move(p.x, p.y, out);
        if (e.type == SDL_FINGERUP) {
          finger_down_ = false;
          out.push_back(InputEvent(InputEvent::Release, p.x, p.y));
        }
      }
      break;
    }
    default: break;
  }
}

}  // namespace cubi
