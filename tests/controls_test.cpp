// Keyboard and controller play: the key table, the controller mapping, and the highlight's
// order on every screen (every button reachable, none twice).
#include "controls/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/script.h"
#include "state/startup.h"

namespace cubi::controls {
namespace {

std::string describe(const std::vector<Action>& v) {
  static const char* acts[] = {"move", "swipe", "confirm", "tap",     "remove",
                               "back", "menu",  "next",    "previous"};
  static const char* dirs[] = {"left", "right", "up", "down"};
  std::string s;
  for (const Action& a : v) {
    if (!s.empty()) s += " ";
    s += acts[int(a.act)];
    if (a.act == Act::Move || a.act == Act::Swipe) s += std::string("-") + dirs[int(a.dir)];
  }
  return s;
}

TEST(Keys, EachKeyHasItsSense) {
  const struct {
    Key key;
    bool shift;
    const char* want;
  } cases[] = {
      {Key::Left, false, "move-left"}, {Key::Right, false, "move-right"},
      {Key::Up, false, "move-up"},     {Key::Down, false, "move-down"},
      {Key::Left, true, "swipe-left"}, {Key::Right, true, "swipe-right"},
      {Key::Up, true, "swipe-up"},     {Key::Down, true, "swipe-down"},
      {Key::Enter, false, "confirm"},  {Key::Space, false, "confirm"},
      {Key::Enter, true, "tap"},       {Key::Space, true, "tap"},
      {Key::Tab, false, "next"},       {Key::Tab, true, "previous"},
      {Key::Backspace, false, ""},  // the Back key arrives beside it, or it deletes a letter
  };
  for (const auto& c : cases) {
    std::vector<Action> got;
    if (auto a = key_action(c.key, c.shift)) got.push_back(*a);
    EXPECT_EQ(describe(got), c.want) << int(c.key) << " shift " << c.shift;
  }
}

PadEvent down(PadButton b) {
  return {PadEvent::Down, b};
}
PadEvent up(PadButton b) {
  return {PadEvent::Up, b};
}
PadEvent axis(PadAxis a, int v) {
  PadEvent e{PadEvent::Axis};
  e.axis = a;
  e.value = v;
  return e;
}
PadEvent removed() {
  return {PadEvent::Removed};
}

TEST(Pad, ControllerEventsMapToTheSameActionsAsKeys) {
  using B = PadButton;
  using X = PadAxis;
  const struct {
    const char* what;
    std::vector<PadEvent> events;
    const char* want;
  } cases[] = {
      {"A alone is a tap at its release", {down(B::A)}, ""},
      {"A pressed and let go", {down(B::A), up(B::A)}, "tap"},
      {"B, X, Start, the back button",
       {down(B::B), down(B::X), down(B::Start), down(B::Back), up(B::B)},
       "back remove menu back"},
      {"Y means nothing", {down(B::Y), up(B::Y)}, ""},
      {"the d-pad moves",
       {down(B::DpadUp), up(B::DpadUp), down(B::DpadDown), down(B::DpadLeft), down(B::DpadRight)},
       "move-up move-down move-left move-right"},
      {"A held with a direction swipes, and its release is no tap",
       {down(B::A), down(B::DpadLeft), up(B::DpadLeft), up(B::A)},
       "swipe-left"},
      {"after the swipe a plain A taps again",
       {down(B::A), down(B::DpadUp), up(B::A), down(B::A), up(B::A)},
       "swipe-up tap"},
      {"A held swipes with the left stick too", {down(B::A), axis(X::LeftX, 20000)}, "swipe-right"},
      {"the left stick moves once per push",
       {axis(X::LeftX, 20000), axis(X::LeftX, 32767), axis(X::LeftX, 12000), axis(X::LeftX, 30000)},
       "move-right"},
      {"and again after coming back to rest",
       {axis(X::LeftX, 20000), axis(X::LeftX, 7000), axis(X::LeftX, -20000)},
       "move-right move-left"},
      {"a small push is nothing", {axis(X::LeftY, 16000), axis(X::LeftX, -15000)}, ""},
      {"a diagonal push goes the stronger way",
       {axis(X::LeftX, 17000), axis(X::LeftY, 25000)},
       "move-right"},
      {"the stick's stronger axis at the push", {axis(X::LeftY, -25000)}, "move-up"},
      {"a right-stick flick swipes",
       {axis(X::RightY, -30000), axis(X::RightY, 0), axis(X::RightX, -30000)},
       "swipe-up swipe-left"},
      {"a controller pulled out forgets its held A", {down(B::A), removed(), up(B::A)}, ""},
      {"and its pushed stick",
       {axis(X::LeftX, 20000), removed(), axis(X::LeftX, 20000)},
       "move-right move-right"},
  };
  for (const auto& c : cases) {
    PadMapper m;
    std::vector<Action> got;
    for (const PadEvent& e : c.events) m.handle(e, got);
    EXPECT_EQ(describe(got), c.want) << c.what;
  }
}

TEST(Pad, AHeldDirectionMovesAgainFrameByFrame) {
  using B = PadButton;
  using X = PadAxis;
  // A step of a case: a controller event, or (no event) that many frames going by.
  struct Step {
    std::optional<PadEvent> e;
    int frames = 0;
  };
  auto wait = [](int n) { return Step{std::nullopt, n}; };
  const struct {
    const char* what;
    std::vector<Step> steps;
    const char* want;
  } cases[] = {
      {"the d-pad held: nothing more for 11 frames",
       {{down(B::DpadRight)}, wait(11)},
       "move-right"},
      {"then again at frames 12, 16 and 20",
       {{down(B::DpadRight)}, wait(20)},
       "move-right move-right move-right move-right"},
      {"let go, it stops",
       {{down(B::DpadRight)}, wait(12), {up(B::DpadRight)}, wait(20)},
       "move-right move-right"},
      {"the left stick held repeats until back at rest",
       {{axis(X::LeftY, 30000)},
        wait(12),
        {axis(X::LeftY, 12000)},
        wait(4),
        {axis(X::LeftY, 0)},
        wait(20)},
       "move-down move-down move-down"},
      {"a swipe never repeats", {{down(B::A)}, {down(B::DpadLeft)}, wait(30)}, "swipe-left"},
      {"nor does a right-stick flick", {{axis(X::RightX, 30000)}, wait(30)}, "swipe-right"},
      {"the direction pushed last takes over, and starts its wait afresh",
       {{down(B::DpadRight)}, wait(10), {down(B::DpadDown)}, wait(11), {up(B::DpadRight)}, wait(1)},
       "move-right move-down move-down"},
      {"letting go another direction keeps it",
       {{down(B::DpadUp)}, {axis(X::LeftX, -20000)}, {up(B::DpadUp)}, wait(12)},
       "move-up move-left move-left"},
      {"a controller pulled out stops it", {{down(B::DpadUp)}, {removed()}, wait(20)}, "move-up"},
  };
  for (const auto& c : cases) {
    PadMapper m;
    std::vector<Action> got;
    for (const Step& s : c.steps) {
      if (s.e) m.handle(*s.e, got);
      for (int i = 0; i < s.frames; ++i) m.tick(got);
    }
    EXPECT_EQ(describe(got), c.want) << c.what;
  }
}

TEST(Focus, ReadingOrderGoesByRowsThenLeftToRight) {
  // A row of three (slightly uneven), a wide button under it, two side by side at the bottom.
  std::vector<Box> b = {{200, 100, 240, 140}, {10, 103, 50, 143},   {100, 98, 140, 138},
                        {10, 200, 300, 240},  {150, 300, 190, 340}, {10, 300, 50, 340}};
  std::vector<size_t> want = {1, 2, 0, 3, 5, 4};
  EXPECT_EQ(reading_order(b), want);
}

TEST(Focus, StepsGoToTheNearestButtonThatWay) {
  std::vector<Box> b = {{0, 0, 40, 40}, {100, 0, 140, 40}, {0, 100, 40, 140}, {100, 110, 140, 150}};
  const struct {
    size_t from;
    Dir d;
    int want;  // -1: nothing that way
  } cases[] = {
      {0, Dir::Right, 1}, {0, Dir::Down, 2}, {0, Dir::Left, -1}, {0, Dir::Up, -1},
      {1, Dir::Down, 3},  {3, Dir::Left, 2}, {3, Dir::Up, 1},    {2, Dir::Right, 3},
  };
  for (const auto& c : cases) {
    auto got = step_from(b, c.from, c.d);
    EXPECT_EQ(got ? int(*got) : -1, c.want) << c.from << " dir " << int(c.d);
  }
  EXPECT_EQ(nearest(b, 90, 120), 3u);
}

TEST(Focus, AStepGoesStraightThatWayBeforeGoingAside) {
  // A wide button, two half-width ones side by side under it, a wide one at the bottom (as
  // on the game-modes screen), and a small one off to the right of them all.
  std::vector<Box> b = {{92, 404, 300, 452},
                        {16, 472, 200, 520},
                        {216, 472, 400, 520},
                        {104, 600, 312, 648},
                        {410, 610, 440, 640}};
  const struct {
    size_t from;
    Dir d;
    int want;
  } cases[] = {
      {0, Dir::Down, 1},   // the row just below, not the wide button straight below it
      {3, Dir::Up, 1},     // of two as near, the one less to the side
      {1, Dir::Right, 2},  // along the row
      {2, Dir::Down, 3},   // straight below, however far
      {4, Dir::Up, 2},     // nothing straight above: the nearest that way
      {4, Dir::Left, 3},   // straight left: the bottom button's span holds its row
      {0, Dir::Up, -1},
  };
  for (const auto& c : cases) {
    auto got = step_from(b, c.from, c.d);
    EXPECT_EQ(got ? int(*got) : -1, c.want) << c.from << " dir " << int(c.d);
  }
}

// ---- every screen

struct Play {
  std::unique_ptr<ScriptHost> host;
  World* w;
  Controls c;
  explicit Play(DeviceKind device = DeviceKind::Desktop)
      : host(make_headless_host(setup(device))), w(&host->world()), c(w->reg()) {
    startup_routine(*w);
  }
  static SimSetup setup(DeviceKind device) {
    SimSetup s;
    s.device = device;
    return s;
  }
  void frames(int n, std::vector<InputEvent> raw = {}) {
    for (int i = 0; i < n; ++i) {
      w->step(c.take(*w, raw));
      c.after_frame(*w);
      raw.clear();
    }
  }
  void key(Key k, bool shift = false) {
    InputEvent ev(InputEvent::KeyPress);
    ev.key = k;
    ev.shift = shift;
    frames(1, {ev});
  }
};

// The Tab order visits every button of the screen once and comes back to the first; the
// arrows lead from every button to every other.
void check_screen(Play& p, const std::string& what) {
  std::vector<Target> t = screen_buttons(*p.w);
  ASSERT_FALSE(t.empty()) << what;
  p.key(Key::Tab);  // shows the highlight
  std::vector<EntityId> seen;
  for (size_t i = 0; i < t.size(); ++i) {
    seen.push_back(p.c.focused());
    p.key(Key::Tab);
  }
  EXPECT_EQ(p.c.focused(), seen.front()) << what << ": the order does not come round";
  std::set<EntityId> ids;
  for (const Target& x : t) ids.insert(x.id);
  std::set<EntityId> visited(seen.begin(), seen.end());
  EXPECT_EQ(visited.size(), seen.size()) << what << ": a button comes twice";
  EXPECT_EQ(visited, ids) << what << ": not every button is in the order";

  std::vector<Box> boxes;
  for (const Target& x : t) boxes.push_back(x.box);
  for (size_t from = 0; from < boxes.size(); ++from) {
    std::vector<bool> reached(boxes.size(), false);
    std::vector<size_t> todo = {from};
    reached[from] = true;
    while (!todo.empty()) {
      size_t at = todo.back();
      todo.pop_back();
      for (Dir d : {Dir::Left, Dir::Right, Dir::Up, Dir::Down})
        if (auto n = step_from(boxes, at, d); n && !reached[*n]) {
          reached[*n] = true;
          todo.push_back(*n);
        }
    }
    for (size_t to = 0; to < boxes.size(); ++to)
      EXPECT_TRUE(reached[to]) << what << ": from button " << from << " the arrows never reach "
                               << p.w->reg().def(p.w->by_id(t[to].id)->kind).name;
  }
}

void check_every_menu_screen(DeviceKind device) {
  const Registry& reg = Play().w->reg();
  // Screens that only wait for a press anywhere.
  const std::set<std::string> no_buttons = {"startup"};
  for (size_t s = 0; s < reg.screen_count(); ++s) {
    const ScreenDef& d = reg.screen_def(ScreenId(s));
    if (d.play || no_buttons.count(d.name)) continue;
    Play p(device);
    p.w->st.menutohighscore = 1;  // the high scores as the options screen shows them
    p.w->enter_screen_now(ScreenId(s));
    p.frames(40);
    check_screen(p, d.name);
  }
}

TEST(Focus, EveryMenuScreenHasAFullOrder) {
  check_every_menu_screen(DeviceKind::Desktop);
}

// A phone (a controller plugged into it) has more buttons: vibration, the games service.
TEST(Focus, EveryMenuScreenHasAFullOrderOnAPhone) {
  check_every_menu_screen(DeviceKind::Android);
  Play p(DeviceKind::Android);
  p.w->enter_screen_now(p.w->reg().find_screen("room1Maingame"));
  p.frames(5);
  p.frames(2, {InputEvent(InputEvent::Back)});
  ASSERT_EQ(p.w->st.drawinfoonexit, 1);
  EXPECT_EQ(screen_buttons(*p.w).size(), 6u);  // vibration among them
  check_screen(p, "the in-game menu on a phone");
}

TEST(Focus, TheInGameMenuAndTheNameKeyboardHaveFullOrders) {
  {
    Play p;
    p.w->enter_screen_now(p.w->reg().find_screen("room1Maingame"));
    p.frames(5);
    p.frames(2, {InputEvent(InputEvent::Back)});
    ASSERT_EQ(p.w->st.drawinfoonexit, 1);
    check_screen(p, "the in-game menu");
  }
  {
    Play p;
    p.w->st.addedtext = "Guest";
    p.w->st.drawkeyboard = 1;
    p.w->enter_screen_now(p.w->reg().find_screen("Name_Entry"));
    p.frames(2);
    EXPECT_GE(screen_buttons(*p.w).size(), 33u);  // 26 letters, ",", ".", five wide keys
    check_screen(p, "the name keyboard");
  }
}

TEST(Controls, AHeldDPadWalksTheBoardCursor) {
  Play p;
  p.w->enter_screen_now(p.w->reg().find_screen("room1Maingame"));
  p.frames(5);
  const int row = p.c.cursor_row();
  ASSERT_LT(row, Controls::kRows - 4);
  p.c.pad(0, down(PadButton::DpadDown));
  p.frames(1);  // the first push only shows the cursor
  EXPECT_EQ(p.c.cursor_row(), row);
  p.frames(19);  // moves again at frames 12, 16 and 20 of the hold
  EXPECT_EQ(p.c.cursor_row(), row + 3);
  p.c.pad(0, up(PadButton::DpadDown));
  p.frames(20);
  EXPECT_EQ(p.c.cursor_row(), row + 3);
}

// Idle: nothing would reach the world without new input. A queued action, the release a
// confirm leaves for the next frame and any known controller (its held directions repeat)
// each keep the controls busy.
TEST(Controls, IdleOnlyWithNothingQueuedAndNoController) {
  Play p;
  p.w->enter_screen_now(p.w->reg().find_screen("main_menu"));
  p.frames(3);
  EXPECT_TRUE(p.c.idle());
  p.c.action({Act::Next});
  EXPECT_FALSE(p.c.idle()) << "an action queued";
  p.frames(1);
  EXPECT_TRUE(p.c.idle());
  p.c.action({Act::Confirm});
  p.frames(1);  // the press now, its release in the next frame
  EXPECT_FALSE(p.c.idle()) << "a release waiting";
  p.w->enter_screen_now(p.w->reg().find_screen("main_menu"));
  p.frames(1);
  EXPECT_TRUE(p.c.idle());
  p.c.pad(3, down(PadButton::DpadDown));
  p.frames(1);
  EXPECT_FALSE(p.c.idle()) << "a controller known";
  p.c.pad(3, up(PadButton::DpadDown));
  p.frames(1);
  EXPECT_FALSE(p.c.idle()) << "a controller known";
  p.c.pad(3, {PadEvent::Removed});
  EXPECT_TRUE(p.c.idle());
}

}  // namespace
}  // namespace cubi::controls
