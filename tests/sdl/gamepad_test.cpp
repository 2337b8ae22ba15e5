// The desktop front end's controllers: SDL's buttons and axes to the game's own, and SDL's
// controller events handed on to keyboard-and-controller play, each controller by itself.
#include "sdl/gamepad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/script.h"
#include "state/startup.h"

namespace cubi {
namespace {

using controls::PadAxis;
using controls::PadButton;

TEST(Gamepad, SdlButtonsAndAxesAreTheGamesOwn) {
  const struct {
    SDL_GameControllerButton sdl;
    std::optional<PadButton> want;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::A},
      {SDL_CONTROLLER_BUTTON_B, PadButton::B},
      {SDL_CONTROLLER_BUTTON_X, PadButton::X},
      {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
      {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, std::nullopt},
  };
  for (const auto& c : buttons)
    EXPECT_EQ(pad_button(Uint8(c.sdl)), c.want) << SDL_GameControllerGetStringForButton(c.sdl);
  const struct {
    SDL_GameControllerAxis sdl;
    std::optional<PadAxis> want;
  } axes[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, PadAxis::LeftX},
      {SDL_CONTROLLER_AXIS_LEFTY, PadAxis::LeftY},
      {SDL_CONTROLLER_AXIS_RIGHTX, PadAxis::RightX},
      {SDL_CONTROLLER_AXIS_RIGHTY, PadAxis::RightY},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, std::nullopt},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, std::nullopt},
  };
  for (const auto& c : axes)
    EXPECT_EQ(pad_axis(Uint8(c.sdl)), c.want) << SDL_GameControllerGetStringForAxis(c.sdl);
}

SDL_Event button(Uint32 type, SDL_GameControllerButton b, SDL_JoystickID which) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.cbutton.button = Uint8(b);
  e.cbutton.which = which;
  return e;
}
SDL_Event axis(SDL_GameControllerAxis a, Sint16 value, SDL_JoystickID which) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = Uint8(a);
  e.caxis.value = value;
  e.caxis.which = which;
  return e;
}
SDL_Event removed(SDL_JoystickID which) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}

// The game on its main menu, fed frame by frame as the desktop front end feeds it.
struct Menu {
  std::unique_ptr<ScriptHost> host = make_headless_host(SimSetup{});
  World* w = &host->world();
  controls::Controls c{w->reg()};
  Gamepads pads;
  Menu() {
    startup_routine(*w);
    w->enter_screen_now(w->reg().find_screen("main_menu"));
    frames(5);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      w->step(c.take(*w, {}));
      c.after_frame(*w);
    }
  }
  // The events in one frame, then a frame more for a press to be let go.
  void feed(const std::vector<SDL_Event>& evs) {
    for (const SDL_Event& e : evs) EXPECT_TRUE(pads.handle(e, &c)) << e.type;
    frames(2);
  }
  std::string focus() const {
    const Entity* e = c.shown() ? w->by_id(c.focused()) : nullptr;
    return e ? w->reg().def(e->kind).name : "none";
  }
};

TEST(Gamepad, SdlEventsPlayTheMenus) {
  using B = SDL_GameControllerButton;
  const Uint32 down = SDL_CONTROLLERBUTTONDOWN, up = SDL_CONTROLLERBUTTONUP;
  auto press = [&](B b, SDL_JoystickID which) {
    return std::vector<SDL_Event>{button(down, b, which), button(up, b, which)};
  };
  {
    Menu m;
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3));  // shows the highlight
    EXPECT_EQ(m.focus(), "objmenuredtrigger");
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3));
    EXPECT_EQ(m.focus(), "obj_Newgame");
    // The left stick pushed down and back to rest.
    m.feed({axis(SDL_CONTROLLER_AXIS_LEFTY, 30000, 3), axis(SDL_CONTROLLER_AXIS_LEFTY, 0, 3)});
    EXPECT_EQ(m.focus(), "objGame_Mode");
    // The triggers and the shoulder buttons mean nothing.
    m.feed({axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 3),
            button(down, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 3)});
    EXPECT_EQ(m.focus(), "objGame_Mode");
    EXPECT_EQ(m.w->screen_name(), "main_menu");
    m.feed(press(SDL_CONTROLLER_BUTTON_A, 3));
    EXPECT_EQ(m.w->screen_name(), "Game_modes");
    m.feed(press(SDL_CONTROLLER_BUTTON_B, 3));
    EXPECT_EQ(m.w->screen_name(), "main_menu");
  }
  {
    // Each controller keeps its own A: held on one while the other's d-pad moves, it is no
    // swipe, and its release presses the button the highlight moved to.
    Menu m;
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3));
    m.feed({button(down, SDL_CONTROLLER_BUTTON_A, 3)});
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 5));
    EXPECT_EQ(m.focus(), "obj_Newgame");
    m.feed({button(up, SDL_CONTROLLER_BUTTON_A, 3)});
    EXPECT_EQ(m.w->screen_name(), "room1Maingame");
  }
  {
    // Pulled out with A held, the controller's A is let go without a press.
    Menu m;
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3));
    m.feed(press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3));
    m.feed({button(down, SDL_CONTROLLER_BUTTON_A, 3)});
    m.feed({removed(3), button(up, SDL_CONTROLLER_BUTTON_A, 3)});
    EXPECT_EQ(m.w->screen_name(), "main_menu");
    EXPECT_EQ(m.focus(), "obj_Newgame");
  }
  {
    // With no one to play (a script plays instead), controller events are taken and dropped;
    // other events are not the controllers'.
    Menu m;
    EXPECT_TRUE(m.pads.handle(button(down, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3), nullptr));
    EXPECT_TRUE(m.pads.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 30000, 3), nullptr));
    SDL_Event key;
    std::memset(&key, 0, sizeof key);
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(m.pads.handle(key, &m.c));
    m.frames(2);
    EXPECT_EQ(m.focus(), "none");
  }
}

}  // namespace
}  // namespace cubi
