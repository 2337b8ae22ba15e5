// The pointer as every front end hands it to the game: one mouse and the first finger, their
// positions already turned into logical ones (look/viewport.h). No device code in here.
#pragma once

#include <cstdint>
#include <vector>

#include "look/double_tap.h"
#include "look/viewport.h"
#include "runtime/world.h"

namespace cubi {

// A run of moves folds into its latest, and no move is sent to where the pointer already
// is. Presses in the letterbox bars are not the game's, but a drag may run into them. A
// release the device never reported (let go outside the window) ends its press before the
// next one, and a second quick tap adds the secondary press (a mouse only on a phone).
class Pointer {
 public:
  enum class Button { Left, Right, Middle };

  void mouse_down(Button b, LogicalPoint p, uint32_t ms, bool phone, std::vector<InputEvent>& out);
  void mouse_up(LogicalPoint p, std::vector<InputEvent>& out);  // the left button's
  void mouse_move(LogicalPoint p, std::vector<InputEvent>& out);
  void finger_down(int64_t id, LogicalPoint p, uint32_t ms, std::vector<InputEvent>& out);
  void finger_move(int64_t id, LogicalPoint p, std::vector<InputEvent>& out);
  void finger_up(int64_t id, LogicalPoint p, std::vector<InputEvent>& out);
  // The device lost the pointer (focus gone, a touch cancelled): a press in progress ends
  // where the pointer was last.
  void cancel(std::vector<InputEvent>& out);

  bool finger_held() const { return finger_down_; }

 private:
  void move(double x, double y, std::vector<InputEvent>& out);
  void press(double x, double y, uint32_t ms, bool allow_double, std::vector<InputEvent>& out);

  bool mouse_down_ = false;  // a left press went to the game and its release has not
  bool finger_down_ = false;
  int64_t finger_ = 0;
  double last_x_ = 0, last_y_ = 0;  // the pointer's last position given to the game
  DoubleTap taps_;
};

}  // namespace cubi
