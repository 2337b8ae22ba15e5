// The Gamepad API's standard layout to the game's controller events.
#include "web/web_gamepad.h"

#include <algorithm>
#include <cmath>

namespace cubi {

using controls::PadAxis;
using controls::PadButton;
using controls::PadEvent;

// Buttons that fall to Other, such as 4 to 7, never reach the game: poll records their state but
// sends no event.
PadButton standard_button(int index) {
  switch (index) {
    case 0: return PadButton::A;
    case 1: return PadButton::B;
    case 2: return PadButton::X;
    case 3: return PadButton::Y;
    case 8: return PadButton::Back;
    case 9: return PadButton::Start;
    case 12: return PadButton::DpadUp;
    case 13: return PadButton::DpadDown;
    case 14: return PadButton::DpadLeft;
    case 15: return PadButton::DpadRight;
    default: return PadButton::Other;
  }
}

// Compares each snapshot with seen_ and sends only differences, so a button held over two polls
// gives one Down.
void WebPads::poll(const std::vector<PadSnapshot>& pads,
                   std::vector<std::pair<int, PadEvent>>& out) {
  static const PadAxis kAxes[4] = {PadAxis::LeftX, PadAxis::LeftY, PadAxis::RightX,
                                   PadAxis::RightY};
  std::map<int, Seen> now;
  for (const PadSnapshot& p : pads) {
    // A controller that loses its standard mapping is left out of now, and so is reported as
    // Removed below.
    if (!p.standard || now.count(p.index)) continue;
    Seen& before = seen_[p.index];  // a new controller starts from nothing pressed
    Seen& s = now[p.index];
    for (int b = 0; b < int(p.buttons.size()); ++b) {
      s.buttons[size_t(b)] = p.buttons[size_t(b)];
      PadButton pb = standard_button(b);
      if (pb == PadButton::Other || s.buttons[size_t(b)] == before.buttons[size_t(b)]) continue;
      out.push_back({p.index, {s.buttons[size_t(b)] ? PadEvent::Down : PadEvent::Up, pb}});
    }
    for (int a = 0; a < 4; ++a) {
      // NaN would pass through clamp and leave lround without a defined result, so non-finite
      // values count as centred.
      double v = std::isfinite(p.axes[size_t(a)]) ? std::clamp(p.axes[size_t(a)], -1.0, 1.0) : 0;
      // Rounded before comparing, so movement smaller than one step sends nothing; 0.5 becomes
      // 16384, -1 becomes -32767.
      s.axes[size_t(a)] = int(std::lround(v * 32767));
      if (s.axes[size_t(a)] == before.axes[size_t(a)]) continue;
      PadEvent e{PadEvent::Axis};
      e.axis = kAxes[a];
      e.value = s.axes[size_t(a)];
      out.push_back({p.index, e});
    }
  }
  // Buttons still held get no Up here; Removed is the only event.
  for (const auto& [index, s] : seen_)
    if (!now.count(index)) out.push_back({index, {PadEvent::Removed}});
  seen_ = std::move(now);
}

}  // namespace cubi
