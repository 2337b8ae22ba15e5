// The browser's controllers below the browser: the standard layout's buttons and sticks, polled
// once a frame, become the same controller events (and through them the same actions) as a
// controller on the desktop; a controller gone is removed, one without the layout is not used.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "web/web_gamepad.h"

namespace cubi {
namespace {

using controls::Act;
using controls::Action;
using controls::Dir;
using controls::PadAxis;
using controls::PadButton;
using controls::PadEvent;

using Events = std::vector<std::pair<int, PadEvent>>;

PadSnapshot pad(int index, std::vector<int> held = {}, std::array<double, 4> axes = {}) {
  PadSnapshot p;
  p.index = index;
  p.standard = true;
  for (int b : held) p.buttons[size_t(b)] = true;
  p.axes = axes;
  return p;
}

TEST(WebPads, TheStandardLayoutsButtonsAreTheGames) {
  const struct {
    int index;
    PadButton button;
  } table[] = {{0, PadButton::A},         {1, PadButton::B},         {2, PadButton::X},
               {3, PadButton::Y},         {8, PadButton::Back},      {9, PadButton::Start},
               {12, PadButton::DpadUp},   {13, PadButton::DpadDown}, {14, PadButton::DpadLeft},
               {15, PadButton::DpadRight}};
  for (const auto& row : table) {
    WebPads pads;
    Events out;
    pads.poll({pad(0)}, out);
    pads.poll({pad(0, {row.index})}, out);
    pads.poll({pad(0, {row.index})}, out);  // held: nothing new
    pads.poll({pad(0)}, out);
    ASSERT_EQ(out.size(), 2u) << row.index;
    EXPECT_EQ(out[0].second.type, PadEvent::Down) << row.index;
    EXPECT_EQ(out[0].second.button, row.button) << row.index;
    EXPECT_EQ(out[1].second.type, PadEvent::Up) << row.index;
    EXPECT_EQ(out[1].second.button, row.button) << row.index;
  }
  // The shoulder buttons, triggers, sticks' presses and the home button have no use here.
  WebPads pads;
  Events out;
  pads.poll({pad(0, {4, 5, 6, 7, 10, 11, 16})}, out);
  EXPECT_TRUE(out.empty());
}

TEST(WebPads, SticksMoveInWholeStepsAndGoneOrUnknownControllersSayNothing) {
  WebPads pads;
  Events out;
  pads.poll({pad(1, {}, {0.5, -1.0, 0, 2.0})}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].second.axis, PadAxis::LeftX);
  EXPECT_EQ(out[0].second.value, 16384);
  EXPECT_EQ(out[1].second.axis, PadAxis::LeftY);
  EXPECT_EQ(out[1].second.value, -32767);
  EXPECT_EQ(out[2].second.axis, PadAxis::RightY);
  EXPECT_EQ(out[2].second.value, 32767);  // beyond the range: its end
  for (const auto& e : out) EXPECT_EQ(e.first, 1);
  out.clear();
  pads.poll({pad(1, {}, {0.5, -1.0, 0, 2.0})}, out);
  EXPECT_TRUE(out.empty());
  // Unplugged: removed once; a controller the browser has no layout for is never used.
  PadSnapshot odd = pad(2, {0});
  odd.standard = false;
  pads.poll({odd}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].first, 1);
  EXPECT_EQ(out[0].second.type, PadEvent::Removed);
  out.clear();
  pads.poll({odd}, out);
  EXPECT_TRUE(out.empty());
}

// Through the controller mapping of keyboard and controller play: the same actions as a
// controller on the desktop, A held with the d-pad a swipe, A alone a tap.
TEST(WebPads, PollsGiveTheDesktopControllersActions) {
  WebPads pads;
  controls::PadMapper mapper;
  std::vector<Action> got;
  auto poll = [&](std::vector<PadSnapshot> p) {
    Events out;
    pads.poll(p, out);
    for (const auto& e : out) mapper.handle(e.second, got);
  };
  poll({pad(0)});
  poll({pad(0, {13})});  // d-pad down
  poll({pad(0)});
  poll({pad(0, {0})});      // A held ...
  poll({pad(0, {0, 15})});  // ... with the d-pad right: a swipe
  poll({pad(0, {0})});
  poll({pad(0)});  // A let go after a swipe: no tap
  poll({pad(0, {0})});
  poll({pad(0)});                       // A alone: a tap
  poll({pad(0, {2})});                  // X
  poll({pad(0, {1})});                  // B
  poll({pad(0, {9})});                  // Start
  poll({pad(0, {}, {-0.9, 0, 0, 0})});  // the left stick pushed left
  poll({pad(0, {}, {0, 0, 0, 0.95})});  // and back; the right stick flicked down
  const std::vector<Action> want = {{Act::Move, Dir::Down},
                                    {Act::Swipe, Dir::Right},
                                    {Act::Tap},
                                    {Act::Remove},
                                    {Act::Back},
                                    {Act::Menu},
                                    {Act::Move, Dir::Left},
                                    {Act::Swipe, Dir::Down}};
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace cubi
