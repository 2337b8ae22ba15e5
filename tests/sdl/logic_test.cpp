// The desktop front end's own logic: the mapping of SDL events to the game's input (through
// the shared viewport and double tap), the command line.
#include <gtest/gtest.h>

#include <cstring>

#include "look/viewport.h"
#include "sdl/input.h"
#include "sdl/options.h"

namespace cubi {
namespace {

// ---- SDL events to input events

SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y, Uint32 ms = 0, Uint32 which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.timestamp = ms;
  e.button.which = which;
  return e;
}
SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
SDL_Event key(SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 ms = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.timestamp = ms;
  return e;
}

std::string describe(const std::vector<InputEvent>& v) {
  static const char* names[] = {"move",   "press", "release", "secondary",
                                "middle", "back",  "text",    "key"};
  std::string s;
  for (const InputEvent& e : v) {
    if (!s.empty()) s += " ";
    s += names[e.type];
    if (e.type <= InputEvent::Middle)
      s += "(" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)) + ")";
    if (e.type == InputEvent::Text) s += "\"" + e.text + "\"";
    if (e.type == InputEvent::KeyPress) s += std::to_string(int(e.key));
  }
  return s;
}

struct Mapper {
  InputMapper m;
  InputContext ctx;
  std::vector<InputEvent> out;
  Mapper() {
    ctx.view = fit_viewport(1000, 672);  // bars of 292 pixels on both sides
    ctx.win_w = 1000;
    ctx.win_h = 672;
  }
  std::string feed(std::initializer_list<SDL_Event> evs) {
    out.clear();
    for (const SDL_Event& e : evs) m.handle(e, ctx, out);
    return describe(out);
  }
};

TEST(Input, MouseButtonsMapToTheGamesPresses) {
  Mapper t;
  EXPECT_EQ(
      t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200), mouse_motion(420, 210),
              mouse_motion(440, 220), mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 440, 220)}),
      "move(100,200) press(100,200) move(148,220) release(148,220)");
  EXPECT_EQ(t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 392, 200)}),
            "move(100,200) secondary(100,200)");
  EXPECT_EQ(t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 392, 200)}),
            "move(100,200) middle(100,200)");
  // Two quick left clicks on a desktop are two presses, never a secondary press.
  EXPECT_EQ(t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200, 100),
                    mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 392, 200, 150),
                    mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200, 250)}),
            "move(100,200) press(100,200) release(100,200) press(100,200)");
}

TEST(Input, LetterboxBarsAreNotTheGames) {
  Mapper t;
  // Presses and hovering in the bars go nowhere.
  EXPECT_EQ(
      t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200),
              mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200),
              mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 900, 200), mouse_motion(50, 50)}),
      "");
  // A drag that runs into a bar still ends, at the screen's edge.
  EXPECT_EQ(
      t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 300), mouse_motion(100, 300),
              mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 300)}),
      "move(108,300) press(108,300) move(0,300) release(0,300)");
}

TEST(Input, APressWhoseReleaseWasLostStillEnds) {
  Mapper t;
  SDL_Event lost;
  std::memset(&lost, 0, sizeof lost);
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Another window took the focus mid-drag: the game gets its release at once.
  EXPECT_EQ(t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200),
                    mouse_motion(420, 200), lost}),
            "move(100,200) press(100,200) move(128,200) release(128,200)");
  EXPECT_EQ(t.feed({lost}), "");  // nothing held, nothing to end
  // The button went up outside the window unseen: the next press ends the old one first.
  EXPECT_EQ(t.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200),
                    mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 402, 210)}),
            "move(100,200) press(100,200) release(100,200) move(110,210) press(110,210)");
}

TEST(Input, TouchesTakeTheFirstFingerOnceAndDoubleTapsOnPhones) {
  Mapper t;
  // A finger at the screen's centre; its synthetic mouse twin is ignored.
  EXPECT_EQ(
      t.feed({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, 100),
              mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 336, 100, SDL_TOUCH_MOUSEID),
              finger(SDL_FINGERDOWN, 8, 0.6f, 0.5f, 110),  // a second finger
              finger(SDL_FINGERMOTION, 8, 0.6f, 0.6f, 120),
              finger(SDL_FINGERUP, 7, 0.5f, 0.5f, 150),
              mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 336, 150, SDL_TOUCH_MOUSEID)}),
      "move(208,336) press(208,336) release(208,336)");
  // The second tap soon after: a double tap.
  EXPECT_EQ(t.feed({finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, 300)}),
            "move(208,336) press(208,336) secondary(208,336)");
  t.feed({finger(SDL_FINGERUP, 9, 0.5f, 0.5f, 320)});
  // Playing as a phone on a desktop, two quick clicks are a double tap too.
  Mapper phone;
  phone.ctx.phone = true;
  EXPECT_EQ(phone.feed({mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 392, 200, 100),
                        mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 392, 200, 150),
                        mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 394, 202, 350)}),
            "move(100,200) press(100,200) release(100,200) move(102,202) press(102,202) "
            "secondary(102,202)");
}

TEST(Input, KeysBackAndText) {
  Mapper t;
  EXPECT_EQ(t.feed({key(SDLK_ESCAPE), key(SDLK_AC_BACK), key(SDLK_ESCAPE, 0, 1)}), "back back");
  EXPECT_EQ(t.feed({key(SDLK_RETURN), key(SDLK_KP_ENTER), key(SDLK_LEFT), key(SDLK_a)}),
            "key0 key0 key2");
  // Backspace is Back only while no text is being typed.
  EXPECT_EQ(t.feed({key(SDLK_BACKSPACE)}), "back key1");
  t.ctx.typing = true;
  EXPECT_EQ(t.feed({key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, 0, 1)}), "key1 key1");
  // Alt+Enter and F11 switch full screen and are not the game's Enter.
  EXPECT_EQ(t.feed({key(SDLK_RETURN, KMOD_LALT), key(SDLK_F11)}), "");
  EXPECT_TRUE(t.m.fullscreen_toggle_requested);

  SDL_Event text;
  std::memset(&text, 0, sizeof text);
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "a\tb\x7f\xc2\xa3");  // a, tab, b, DEL, pound sign
  EXPECT_EQ(t.feed({text}), "text\"ab\xc2\xa3\"");
  std::strcpy(text.text.text, "\n");
  EXPECT_EQ(t.feed({text}), "");
}

// Every key keyboard play reads, with Shift (a swipe, a tap, the previous button) and a held
// key's repeats carried for the game to tell apart.
TEST(Input, EveryPlayKeyWithShiftAndRepeat) {
  const struct {
    SDL_Keycode sdl;
    Uint16 mod;
    Uint8 repeat;
    Key key;
    bool shift, repeated;
  } cases[] = {
      {SDLK_RETURN, 0, 0, Key::Enter, false, false},
      {SDLK_KP_ENTER, KMOD_RSHIFT, 0, Key::Enter, true, false},
      {SDLK_SPACE, 0, 0, Key::Space, false, false},
      {SDLK_SPACE, KMOD_LSHIFT, 0, Key::Space, true, false},
      {SDLK_TAB, 0, 0, Key::Tab, false, false},
      {SDLK_TAB, KMOD_LSHIFT, 0, Key::Tab, true, false},
      {SDLK_LEFT, 0, 1, Key::Left, false, true},
      {SDLK_RIGHT, KMOD_RSHIFT, 0, Key::Right, true, false},
      {SDLK_UP, KMOD_LSHIFT | KMOD_NUM, 0, Key::Up, true, false},
      {SDLK_DOWN, KMOD_CAPS, 1, Key::Down, false, true},
  };
  for (const auto& c : cases) {
    Mapper t;
    t.feed({key(c.sdl, c.mod, c.repeat)});
    const std::string what = SDL_GetKeyName(c.sdl);
    ASSERT_EQ(t.out.size(), 1u) << what;
    const InputEvent& e = t.out[0];
    EXPECT_EQ(e.type, InputEvent::KeyPress) << what;
    EXPECT_EQ(e.key, c.key) << what;
    EXPECT_EQ(e.shift, c.shift) << what << " mod " << c.mod;
    EXPECT_EQ(e.repeat, c.repeated) << what;
  }
}

TEST(Options, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* error_part;
  } cases[] = {
      {{}, true, ""},
      {{"--device", "android", "--seed", "42", "--save-dir", "/tmp/x", "--fullscreen"}, true, ""},
      {{"--device=ios"}, true, ""},
      {{"--script", "a.sim"}, true, ""},
      {{"--device", "windows"}, false, "unknown device"},
      {{"--device"}, false, "needs"},
      {{"--seed", "-3"}, false, "--seed"},
      {{"--seed", "12abc"}, false, "--seed"},
      {{"--seed", "99999999999999999999999"}, false, "--seed"},
      {{"--save-dir", ""}, false, "--save-dir"},
      {{"--fullscreen=yes"}, false, "takes no value"},
      {{"--frobnicate"}, false, "unknown option"},
      {{"play"}, false, "unknown option"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_EQ(parse_options(c.args, o, error), c.ok) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
  Options o;
  std::string error;
  ASSERT_TRUE(
      parse_options({"--device", "android", "--seed", "42", "--save-dir", "/tmp/x"}, o, error));
  EXPECT_EQ(o.device, DeviceKind::Android);
  EXPECT_TRUE(o.has_seed);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.save_dir, "/tmp/x");
}

}  // namespace
}  // namespace cubi
