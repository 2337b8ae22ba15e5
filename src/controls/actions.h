// Keyboard and controller play, the logical side: what a key or a controller event means,
// before any screen is asked. The front ends turn their own codes into these first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/types.h"

namespace cubi::controls {

enum class Dir : uint8_t { Left, Right, Up, Down };

// The sense of one key or controller gesture.
enum class Act : uint8_t {
  Move,      // the highlight, or the board cursor, one step in `dir`
  Swipe,     // the block under the cursor swiped in `dir`
  Confirm,   // Enter, Space: press the highlighted button; on the board remove the line
  Tap,       // controller A alone, Shift+Enter: press the highlighted button; on the board a tap
  Remove,    // controller X: on the board remove the line under the cursor
  Back,      // controller B
  Menu,      // controller Start: the in-game menu on a play screen
  Next,      // Tab: the next button, or the next block
  Previous,  // Shift+Tab
};

struct Action {
  Act act = Act::Confirm;
  Dir dir = Dir::Left;
  bool operator==(const Action& o) const {
    return act == o.act && (dir == o.dir || (act != Act::Move && act != Act::Swipe));
  }
};

// A key of the keyboard as the game's input carries it; nullopt for a key without a sense
// of its own here (Backspace and Escape arrive as the Back key).
std::optional<Action> key_action(Key k, bool shift);

// A game controller, in the terms of SDL's GameController layout but without SDL.
enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Other
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, Other };

struct PadEvent {
  enum Type : uint8_t { Down, Up, Axis, Removed } type = Down;
  PadButton button = PadButton::Other;
  PadAxis axis = PadAxis::Other;
  int value = 0;  // an axis: -32768 to 32767, y growing downward
};

// One controller's events to actions. A is a modifier as well as a button: a direction
// pushed while it is held is a swipe, and A let go without one is a tap. The sticks act
// once per push: past kPush on one axis, and again only after coming back inside kRest.
// A direction held (the d-pad, or the left stick away from rest) moves again, as a held
// arrow key does: kRepeatDelay frames after it was pushed, then every kRepeatEvery frames.
class PadMapper {
 public:
  static constexpr int kPush = 16000, kRest = 8000;
  static constexpr int kRepeatDelay = 12, kRepeatEvery = 4;  // 0.4 s, then 7.5 steps a second
  void handle(const PadEvent& e, std::vector<Action>& out);
  // Once a frame, for the held direction's repeats.
  void tick(std::vector<Action>& out);

 private:
  struct Stick {
    int x = 0, y = 0;
    bool pushed = false;
  };
  // The direction a stick has just been pushed to, once per push.
  std::optional<Dir> stick_push(Stick& s, int value, bool is_x);
  void direction(Dir d, bool stick, std::vector<Action>& out);

  bool a_held_ = false;
  bool a_used_ = false;  // a direction was pushed while A was held: no tap at its release
  Stick left_, right_;
  // The direction that moved last and is still held, by the d-pad or the left stick.
  std::optional<Dir> held_;
  bool held_by_stick_ = false;
  int held_frames_ = 0;
};

}  // namespace cubi::controls
