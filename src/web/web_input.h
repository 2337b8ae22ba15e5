// The browser's mouse, touch and key events to the game's input events: the same rules as the
// desktop's (first finger only, a double tap on phones, right button for the secondary press,
// Escape for Back, the keys of keyboard play). Every key the page reacts to is decided here,
// in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "look/pointer.h"
#include "look/viewport.h"
#include "runtime/world.h"

namespace cubi {

struct WebInputContext {
  Viewport view;        // the logical screen in the canvas's device pixels
  double dpr = 1;       // device pixels per CSS pixel
  bool phone = false;   // mouse presses also make double taps
  bool typing = false;  // the game is taking a text: Backspace is not Back
};

// A key as the browser names it (KeyboardEvent.key and .code).
struct WebKey {
  std::string key, code;
  bool shift = false, ctrl = false, alt = false, meta = false, repeat = false;
};

class WebInput {
 public:
  // Positions are CSS pixels from the canvas's top-left corner; ms a clock in milliseconds.
  void mouse_down(int button, double cx, double cy, double ms, const WebInputContext& ctx,
                  std::vector<InputEvent>& out);
  void mouse_up(int button, double cx, double cy, const WebInputContext& ctx,
                std::vector<InputEvent>& out);
  void mouse_move(double cx, double cy, const WebInputContext& ctx, std::vector<InputEvent>& out);
  void touch_start(long id, double cx, double cy, double ms, const WebInputContext& ctx,
                   std::vector<InputEvent>& out);
  void touch_move(long id, double cx, double cy, const WebInputContext& ctx,
                  std::vector<InputEvent>& out);
  void touch_end(long id, double cx, double cy, const WebInputContext& ctx,
                 std::vector<InputEvent>& out);
  // The page lost the pointer (focus gone, touch cancelled): a press in progress ends here.
  void cancel(std::vector<InputEvent>& out);
  // True when the page takes the key (its default action is then prevented).
  bool key_down(const WebKey& k, const WebInputContext& ctx, std::vector<InputEvent>& out);

  bool fullscreen_toggle_requested = false;

 private:
  LogicalPoint logical(double cx, double cy, const WebInputContext& ctx) const;
  Pointer pointer_;
};

}  // namespace cubi
