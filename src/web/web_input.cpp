// Browser input to game input, with the desktop front end's rules.
#include "web/web_input.h"

#include "look/keys.h"

namespace cubi {

LogicalPoint WebInput::logical(double cx, double cy, const WebInputContext& ctx) const {
  return window_to_logical(ctx.view, cx, cy, ctx.dpr, ctx.dpr);
}

// The page's clock in whole milliseconds, as the double tap counts them.
static uint32_t tick(double ms) {
  return uint32_t(int64_t(ms));
}

void WebInput::mouse_down(int button, double cx, double cy, double ms, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  const LogicalPoint p = logical(cx, cy, ctx);
  if (button == 0)
    pointer_.mouse_down(Pointer::Button::Left, p, tick(ms), ctx.phone, out);
  else if (button == 2)
    pointer_.mouse_down(Pointer::Button::Right, p, tick(ms), ctx.phone, out);
  else if (button == 1)
    pointer_.mouse_down(Pointer::Button::Middle, p, tick(ms), ctx.phone, out);
}

void WebInput::mouse_up(int button, double cx, double cy, const WebInputContext& ctx,
                        std::vector<InputEvent>& out) {
  if (button == 0) pointer_.mouse_up(logical(cx, cy, ctx), out);
}

void WebInput::mouse_move(double cx, double cy, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  if (pointer_.finger_held()) return;  // the touch events carry the pointer
  pointer_.mouse_move(logical(cx, cy, ctx), out);
}

void WebInput::touch_start(long id, double cx, double cy, double ms, const WebInputContext& ctx,
                           std::vector<InputEvent>& out) {
  pointer_.finger_down(id, logical(cx, cy, ctx), tick(ms), out);
}

void WebInput::touch_move(long id, double cx, double cy, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  pointer_.finger_move(id, logical(cx, cy, ctx), out);
}

void WebInput::touch_end(long id, double cx, double cy, const WebInputContext& ctx,
                         std::vector<InputEvent>& out) {
  pointer_.finger_up(id, logical(cx, cy, ctx), out);
}

void WebInput::cancel(std::vector<InputEvent>& out) {
  pointer_.cancel(out);
}

bool WebInput::key_down(const WebKey& k, const WebInputContext& ctx, std::vector<InputEvent>& out) {
  const std::string& key = k.key;
  if (key == "F11" || (k.alt && key == "Enter")) {
    if (!k.repeat) fullscreen_toggle_requested = true;
    return true;
  }
  if (key == "Escape" || key == "GoBack" || key == "BrowserBack") {
    push_back_key(k.repeat, out);
    return true;
  }
  if (k.ctrl || k.meta) return false;  // the browser's own shortcuts
  Key play;
  if (key == "Enter") {
    play = Key::Enter;
  } else if (key == "Backspace") {
    play = Key::Backspace;
  } else if (key == "ArrowLeft") {
    play = Key::Left;
  } else if (key == "ArrowRight") {
    play = Key::Right;
  } else if (key == "ArrowUp") {
    play = Key::Up;
  } else if (key == "ArrowDown") {
    play = Key::Down;
  } else if (key == "Tab") {
    play = Key::Tab;  // taken: the browser would move its focus off the game
  } else if (key == " ") {
    play = Key::Space;
  } else {
    // A printable character types into the game's text buffer (a named key is longer than
    // one character: "Shift", "Tab", "F5").
    size_t n = key.size();
    unsigned char c0 = n ? static_cast<unsigned char>(key[0]) : 0;
    size_t want = c0 < 0x80 ? 1 : c0 >= 0xF0 ? 4 : c0 >= 0xE0 ? 3 : c0 >= 0xC0 ? 2 : 0;
    if (n == 0 || n != want || c0 < 0x20 || c0 == 0x7F) return false;
    InputEvent t(InputEvent::Text);
    t.text = key;
    out.push_back(t);
    return ctx.typing;
  }
  push_play_key(play, k.shift, k.repeat, ctx.typing, out);
  if (key == " ") {
    // The space is a key of keyboard play and a typed character both, the key first, as
    // the desktop gets them.
    InputEvent t(InputEvent::Text);
    t.text = key;
    out.push_back(t);
  }
  return true;
}

}  // namespace cubi
