// The browser's keys below the browser: each KeyboardEvent.key the page hears becomes the same
// input events as the desktop's key (Back, KeyPress with its Shift and repeat, typed text), in
// the desktop's order, and the page takes exactly the keys it uses from the browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/web_input.h"

namespace cubi {
namespace {

// The events as short words, so that a table row reads as what the game gets.
std::string describe(const std::vector<InputEvent>& evs) {
  static const char* const keys[] = {"enter", "backspace", "left",  "right",
                                     "up",    "down",      "space", "tab"};
  std::string s;
  for (const InputEvent& e : evs) {
    if (!s.empty()) s += ' ';
    if (e.type == InputEvent::Back) {
      s += "back";
    } else if (e.type == InputEvent::Text) {
      s += "text[" + e.text + "]";
    } else if (e.type == InputEvent::KeyPress) {
      s += std::string(e.shift ? "shift+" : "") + keys[int(e.key)] + (e.repeat ? "(repeat)" : "");
    } else {
      s += "other";
    }
  }
  return s;
}

TEST(WebKeys, EachKeyGivesTheDesktopsEventsAndOnlyUsedKeysAreTaken) {
  enum Mod { None = 0, Shift = 1, Ctrl = 2, Repeat = 4, Typing = 8, Alt = 16 };
  const struct {
    const char* key;
    int mods;
    const char* events;
    bool taken;
  } table[] = {
      {"ArrowLeft", None, "left", true},
      {"ArrowRight", Shift, "shift+right", true},
      {"ArrowUp", Repeat, "up(repeat)", true},
      {"ArrowDown", Shift | Repeat, "shift+down(repeat)", true},
      {"Enter", None, "enter", true},
      {"Enter", Shift, "shift+enter", true},
      {"Tab", None, "tab", true},  // kept from the browser, which would move its focus
      {"Tab", Shift, "shift+tab", true},
      // The space is a key of keyboard play and typed text both, the key first.
      {" ", None, "space text[ ]", true},
      {" ", Shift, "shift+space text[ ]", true},
      {"Escape", None, "back", true},
      {"Escape", Repeat, "", true},  // a held Escape is one Back
      {"Backspace", None, "back backspace", true},
      {"Backspace", Repeat, "backspace(repeat)", true},
      {"Backspace", Typing, "backspace", true},  // taking a name: it only erases
      {"a", None, "text[a]", false},             // not typing: the browser keeps it too
      {"a", Typing, "text[a]", true},
      {"\xc3\xa9", Typing, "text[\xc3\xa9]", true},
      {"ArrowLeft", Ctrl, "", false},  // the browser's own shortcuts
      {"Enter", Ctrl, "", false},
      {"Shift", Shift, "", false},
      {"F5", None, "", false},
      {"F11", None, "", true},   // full screen, no event for the game
      {"Enter", Alt, "", true},  // the same
  };
  for (const auto& row : table) {
    WebInput in;
    WebInputContext ctx;
    ctx.typing = row.mods & Typing;
    WebKey k;
    k.key = row.key;
    k.shift = row.mods & Shift;
    k.ctrl = row.mods & Ctrl;
    k.alt = row.mods & Alt;
    k.repeat = row.mods & Repeat;
    std::vector<InputEvent> out;
    bool taken = in.key_down(k, ctx, out);
    EXPECT_EQ(describe(out), row.events) << row.key << " mods " << row.mods;
    EXPECT_EQ(taken, row.taken) << row.key << " mods " << row.mods;
    bool full = std::string(row.key) == "F11" || (row.mods & Alt);
    EXPECT_EQ(in.fullscreen_toggle_requested, full) << row.key;
  }
}

}  // namespace
}  // namespace cubi
