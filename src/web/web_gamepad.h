// The browser's game controllers (the Gamepad API, polled once a frame) to the controller
// events of keyboard and controller play: the standard layout's buttons and sticks, the
// changes since the last poll, a controller gone as removed. No browser calls in here.
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "controls/actions.h"

namespace cubi {

// One controller as the browser reported it in a poll.
struct PadSnapshot {
  int index = 0;          // the browser's number for it, kept while it stays connected
  bool standard = false;  // the browser knows its layout ("standard" mapping)
  std::array<bool, 17> buttons{};
  std::array<double, 4> axes{};  // -1 to 1, y growing downward
};

// The standard layout's button index to the game's button (Other for ones it does not use).
controls::PadButton standard_button(int index);

class WebPads {
 public:
  // The controllers connected now (the others are gone): their events since the last poll,
  // each with its controller's index. A controller without the standard layout is not used.
  void poll(const std::vector<PadSnapshot>& pads,
            std::vector<std::pair<int, controls::PadEvent>>& out);
  // Whether the last poll had this standard-layout controller.
  bool knows(int index) const { return seen_.count(index) != 0; }

 private:
  struct Seen {
    std::array<bool, 17> buttons{};
    std::array<int, 4> axes{};
  };
  std::map<int, Seen> seen_;
};

}  // namespace cubi
