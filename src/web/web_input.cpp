// Browser input to game input, with the desktop front end's rules.
#include "web/web_input.h"

namespace cubi {

LogicalPoint WebInput::logical(double cx, double cy, const WebInputContext& ctx) const {
  return window_to_logical(ctx.view, cx, cy, ctx.dpr, ctx.dpr);
}

void WebInput::push_move(double x, double y, std::vector<InputEvent>& out) {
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
    if (last.type <= InputEvent::Middle && last.x == x && last.y == y) return;
  }
  out.push_back(InputEvent(InputEvent::Move, x, y));
}

void WebInput::press(double x, double y, double ms, bool allow_double,
                     std::vector<InputEvent>& out) {
  push_move(x, y, out);
  out.push_back(InputEvent(InputEvent::Press, x, y));
  if (allow_double && taps_.tap(x, y, uint32_t(int64_t(ms))))
    out.push_back(InputEvent(InputEvent::Secondary, x, y));
}

void WebInput::mouse_down(int button, double cx, double cy, double ms, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  LogicalPoint p = logical(cx, cy, ctx);
  if (!p.inside) return;  // presses in the bars beside the game are not the game's
  if (button == 0) {
    // A release the page never saw (let go outside the window): end that press first.
    if (mouse_down_) out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
    mouse_down_ = true;
    press(p.x, p.y, ms, ctx.phone, out);
  } else if (button == 2) {
    push_move(p.x, p.y, out);
    out.push_back(InputEvent(InputEvent::Secondary, p.x, p.y));
  } else if (button == 1) {
    push_move(p.x, p.y, out);
    out.push_back(InputEvent(InputEvent::Middle, p.x, p.y));
  }
}

void WebInput::mouse_up(int button, double cx, double cy, const WebInputContext& ctx,
                        std::vector<InputEvent>& out) {
  if (button != 0 || !mouse_down_) return;
  mouse_down_ = false;
  LogicalPoint p = clamp_logical(logical(cx, cy, ctx));
  push_move(p.x, p.y, out);
  out.push_back(InputEvent(InputEvent::Release, p.x, p.y));
}

void WebInput::mouse_move(double cx, double cy, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  if (finger_down_) return;  // the touch events carry the pointer
  LogicalPoint p = logical(cx, cy, ctx);
  if (!p.inside) {
    if (!mouse_down_) return;
    p = clamp_logical(p);  // a drag may run into the bars
  }
  push_move(p.x, p.y, out);
}

void WebInput::touch_start(long id, double cx, double cy, double ms, const WebInputContext& ctx,
                           std::vector<InputEvent>& out) {
  LogicalPoint p = logical(cx, cy, ctx);
  if (finger_down_ || mouse_down_ || !p.inside) return;  // the first finger is the pointer
  finger_down_ = true;
  finger_ = id;
  press(p.x, p.y, ms, true, out);
}

void WebInput::touch_move(long id, double cx, double cy, const WebInputContext& ctx,
                          std::vector<InputEvent>& out) {
  if (!finger_down_ || id != finger_) return;
  LogicalPoint p = clamp_logical(logical(cx, cy, ctx));
  push_move(p.x, p.y, out);
}

void WebInput::touch_end(long id, double cx, double cy, const WebInputContext& ctx,
                         std::vector<InputEvent>& out) {
  if (!finger_down_ || id != finger_) return;
  touch_move(id, cx, cy, ctx, out);
  finger_down_ = false;
  out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
}

void WebInput::cancel(std::vector<InputEvent>& out) {
  if (!mouse_down_ && !finger_down_) return;
  mouse_down_ = finger_down_ = false;
  out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
}

bool WebInput::key_down(const WebKey& k, const WebInputContext& ctx, std::vector<InputEvent>& out) {
  const std::string& key = k.key;
  if (key == "F11" || (k.alt && key == "Enter")) {
    if (!k.repeat) fullscreen_toggle_requested = true;
    return true;
  }
  if (key == "Escape" || key == "GoBack" || key == "BrowserBack") {
    if (!k.repeat) out.push_back(InputEvent(InputEvent::Back));
    return true;
  }
  if (k.ctrl || k.meta) return false;  // the browser's own shortcuts
  InputEvent ev(InputEvent::KeyPress);
  if (key == "Enter") {
    ev.key = Key::Enter;
  } else if (key == "Backspace") {
    if (!ctx.typing && !k.repeat) out.push_back(InputEvent(InputEvent::Back));
    ev.key = Key::Backspace;
  } else if (key == "ArrowLeft") {
    ev.key = Key::Left;
  } else if (key == "ArrowRight") {
    ev.key = Key::Right;
  } else if (key == "ArrowUp") {
    ev.key = Key::Up;
  } else if (key == "ArrowDown") {
    ev.key = Key::Down;
  } else if (key == "Tab") {
    ev.key = Key::Tab;  // taken: the browser would move its focus off the game
  } else if (key == " ") {
    ev.key = Key::Space;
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
  ev.shift = k.shift;
  ev.repeat = k.repeat;
  out.push_back(ev);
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
