// The key table and the controller mapping of keyboard and controller play.
#include "controls/actions.h"

#include <cstdlib>

namespace cubi::controls {

namespace {

// Turns keys and controller events into Actions. PadMapper::handle() sends d-pad presses and
// left-stick pushes through direction(), which emits a swipe while A is down, or else a move that
// it also records as held. tick() repeats that held move, so it has to run once a frame. The right
// stick bypasses direction() and leaves A's state alone, while key_action() keeps no state.
std::optional<Dir> dpad_dir(PadButton b) {
  switch (b) {
    case PadButton::DpadUp: return Dir::Up;
    case PadButton::DpadDown: return Dir::Down;
    case PadButton::DpadLeft: return Dir::Left;
    case PadButton::DpadRight: return Dir::Right;
    case PadButton::A:
    case PadButton::B:
    case PadButton::X:
    case PadButton::Y:
    case PadButton::Back:
    case PadButton::Start:
    case PadButton::Other: break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Action> key_action(Key k, bool shift) {
  auto dir = [&](Dir d) { return Action{shift ? Act::Swipe : Act::Move, d}; };
  switch (k) {
    case Key::Left: return dir(Dir::Left);
    case Key::Right: return dir(Dir::Right);
    case Key::Up: return dir(Dir::Up);
    case Key::Down: return dir(Dir::Down);
    case Key::Enter:
    case Key::Space: return Action{shift ? Act::Tap : Act::Confirm};
    case Key::Tab: return Action{shift ? Act::Previous : Act::Next};
    case Key::Backspace: return std::nullopt;
  }
  return std::nullopt;
}

void PadMapper::direction(Dir d, bool stick, std::vector<Action>& out) {
  if (a_held_) {
    a_used_ = true;
    out.push_back({Act::Swipe, d});  // a swipe never repeats
  } else {
    out.push_back({Act::Move, d});
    held_ = d;
    held_by_stick_ = stick;
    held_frames_ = 0;
  }
}

void PadMapper::tick(std::vector<Action>& out) {
  // Holding A freezes held_frames_ without clearing it, so a direction still held when A is
  // released resumes its count where it stopped.
  if (!held_ || a_held_) return;
  ++held_frames_;
  // Repeats fall on counts 12, 16, 20 and so on; without the first test, counts 4 and 8 would also
  // leave remainder 0.
  if (held_frames_ >= kRepeatDelay && (held_frames_ - kRepeatDelay) % kRepeatEvery == 0)
    out.push_back({Act::Move, *held_});
}

std::optional<Dir> PadMapper::stick_push(Stick& s, int value, bool is_x) {
  (is_x ? s.x : s.y) = value;
  int ax = std::abs(s.x), ay = std::abs(s.y);
  if (s.pushed) {
    // Both axes must be inside kRest: x falling from 20000 to 10000 stays pushed, so jitter around
    // kPush cannot fire twice.
    if (ax < kRest && ay < kRest) s.pushed = false;
    return std::nullopt;
  }
  if (ax <= kPush && ay <= kPush) return std::nullopt;
  s.pushed = true;
  if (ax >= ay) return s.x < 0 ? Dir::Left : Dir::Right;
  return s.y < 0 ? Dir::Up : Dir::Down;
}

void PadMapper::handle(const PadEvent& e, std::vector<Action>& out) {
  switch (e.type) {
    // A fresh mapper drops a held A without a tap and ends any repeat.
    case PadEvent::Removed: *this = PadMapper(); return;
    case PadEvent::Axis: {
      bool is_x = e.axis == PadAxis::LeftX || e.axis == PadAxis::RightX;
      if (e.axis == PadAxis::LeftX || e.axis == PadAxis::LeftY) {
        bool was_pushed = left_.pushed;
        if (auto d = stick_push(left_, e.value, is_x)) direction(*d, true, out);
        // held_by_stick_ keeps a returning stick from ending a d-pad hold.
        if (was_pushed && !left_.pushed && held_by_stick_) held_.reset();  // back at rest
      } else if (e.axis == PadAxis::RightX || e.axis == PadAxis::RightY) {
        // The right stick is the controller's own swipe: a flick swipes the block.
        if (auto d = stick_push(right_, e.value, is_x)) out.push_back({Act::Swipe, *d});
      }
      return;
    }
    case PadEvent::Up:
      if (e.button == PadButton::A && a_held_) {
        a_held_ = false;
        if (!a_used_) out.push_back({Act::Tap});
      }
      // Only the direction that moved last ends the hold: with Left down, then Right, letting go
      // of Left leaves Right repeating.
      if (held_ && !held_by_stick_ && dpad_dir(e.button) == held_) held_.reset();
      return;
    case PadEvent::Down: break;
  }
  switch (e.button) {
    case PadButton::A:
      a_held_ = true;
      a_used_ = false;
      break;
    case PadButton::B:
    case PadButton::Back: out.push_back({Act::Back}); break;
    case PadButton::X: out.push_back({Act::Remove}); break;
    case PadButton::Start: out.push_back({Act::Menu}); break;
    case PadButton::DpadUp:
    case PadButton::DpadDown:
    case PadButton::DpadLeft:
    case PadButton::DpadRight: direction(*dpad_dir(e.button), false, out); break;
    case PadButton::Y:
    case PadButton::Other: break;
  }
}

}  // namespace cubi::controls
