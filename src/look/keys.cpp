// The keys' events for the game, the same for every front end.
#include "look/keys.h"

namespace cubi {

void push_back_key(bool repeat, std::vector<InputEvent>& out) {
  if (!repeat) out.push_back(InputEvent(InputEvent::Back));
}

void push_play_key(Key k, bool shift, bool repeat, bool typing, std::vector<InputEvent>& out) {
  if (k == Key::Backspace && !typing) push_back_key(repeat, out);
  InputEvent ev(InputEvent::KeyPress);
  ev.key = k;
  ev.shift = shift;
  ev.repeat = repeat;
  out.push_back(ev);
}

}  // namespace cubi
