// What a key means to the game, the same on every front end: each front end only names its
// device's keys (key codes, browser key names) as the game's.
#pragma once

#include <vector>

#include "runtime/world.h"

namespace cubi {

// The Back key (Escape, a phone's or a browser's Back): one Back however long it is held.
void push_back_key(bool repeat, std::vector<InputEvent>& out);

// A key of keyboard play. Backspace goes back as well (once, before its own event) unless a
// text is being typed.
void push_play_key(Key k, bool shift, bool repeat, bool typing, std::vector<InputEvent>& out);

}  // namespace cubi
