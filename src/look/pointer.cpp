// The pointer's events for the game, the same for every front end.
#include "look/pointer.h"

namespace cubi {

// Records the position even when no event goes out, because the release in finger_up, cancel and
// mouse_down is sent at last_x_, last_y_. Only the last event in `out` is looked at, so with an
// empty `out` a Move is added even if the pointer has not moved.
void Pointer::move(double x, double y, std::vector<InputEvent>& out) {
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
    // The pointer is already there.
    if (last.type <= InputEvent::Middle && last.x == x && last.y == y) return;
  }
  out.push_back(InputEvent(InputEvent::Move, x, y));
}

// The secondary press comes on top of the ordinary one: Move if needed, Press, then Secondary.
// With allow_double false the tap is not even recorded, so it cannot become the first half of a
// later double tap.
void Pointer::press(double x, double y, uint32_t ms, bool allow_double,
                    std::vector<InputEvent>& out) {
  move(x, y, out);
  out.push_back(InputEvent(InputEvent::Press, x, y));
  if (allow_double && taps_.tap(x, y, ms)) out.push_back(InputEvent(InputEvent::Secondary, x, y));
}

void Pointer::mouse_down(Button b, LogicalPoint p, uint32_t ms, bool phone,
                         std::vector<InputEvent>& out) {
  if (!p.inside) return;
  switch (b) {
    case Button::Left:
      // So the game never waits for ever for a release.
      if (mouse_down_) out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
      // The release above has to go out before press() overwrites the last position, so the old
      // drag ends where it was.
      mouse_down_ = true;
      press(p.x, p.y, ms, phone, out);
      break;
    case Button::Right:
      move(p.x, p.y, out);
      out.push_back(InputEvent(InputEvent::Secondary, p.x, p.y));
      break;
    case Button::Middle:
      move(p.x, p.y, out);
      out.push_back(InputEvent(InputEvent::Middle, p.x, p.y));
      break;
  }
}

// A release outside the screen still counts and is pulled to the edge. One whose press was never
// accepted sends nothing.
void Pointer::mouse_up(LogicalPoint p, std::vector<InputEvent>& out) {
  if (!mouse_down_) return;
  mouse_down_ = false;
  p = clamp_logical(p);
  move(p.x, p.y, out);
  out.push_back(InputEvent(InputEvent::Release, p.x, p.y));
}

void Pointer::mouse_move(LogicalPoint p, std::vector<InputEvent>& out) {
  if (!p.inside) {
    if (!mouse_down_) return;
    p = clamp_logical(p);
  }
  move(p.x, p.y, out);
}

void Pointer::finger_down(int64_t id, LogicalPoint p, uint32_t ms, std::vector<InputEvent>& out) {
  if (finger_down_ || mouse_down_ || !p.inside) return;  // the first finger is the pointer
  finger_down_ = true;
  finger_ = id;
  press(p.x, p.y, ms, true, out);
}

void Pointer::finger_move(int64_t id, LogicalPoint p, std::vector<InputEvent>& out) {
  if (!finger_down_ || id != finger_) return;
  p = clamp_logical(p);
  move(p.x, p.y, out);
}

void Pointer::finger_up(int64_t id, LogicalPoint p, std::vector<InputEvent>& out) {
  if (!finger_down_ || id != finger_) return;
  // Must run while finger_down_ is still set, or it would return at once. It leaves the clamped
  // position in last_x_, last_y_ for the release.
  finger_move(id, p, out);
  finger_down_ = false;
  out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
}

void Pointer::cancel(std::vector<InputEvent>& out) {
  if (!mouse_down_ && !finger_down_) return;
  mouse_down_ = finger_down_ = false;
  out.push_back(InputEvent(InputEvent::Release, last_x_, last_y_));
}

}  // namespace cubi
