// A game for unit tests on the runner's headless host: the world, started up as at launch,
// and the look-ups most tests use. Each test file's Game adds what its own tests need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/world.h"
#include "sim/script.h"
#include "state/startup.h"

namespace cubi {

struct SimGame {
  std::unique_ptr<ScriptHost> host;
  World* w = nullptr;

  explicit SimGame(const SimSetup& s) : host(make_headless_host(s)), w(&host->world()) {
    w->pf.recording = s.record_events;
    startup_routine(*w);
  }

  // A kind by name; a name the game does not have fails the test.
  KindId kind(const std::string& name) const {
    KindId k = w->reg().find_kind(name);
    EXPECT_NE(k, kNoKind) << name;
    return k;
  }
  void enter(const std::string& screen) { w->enter_screen_now(w->reg().find_screen(screen)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step({});
  }

  // The texts drawn in the last frame.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const DrawItem& d : w->draws())
      if (d.type == DrawItem::Text) out.push_back(d.text);
    return out;
  }
  bool drew(const std::string& text) const {
    for (const std::string& t : texts())
      if (t == text) return true;
    return false;
  }
  // The texts drawn in the last frame at (x, y), joined by '|'.
  std::string text_at(double x, double y) const {
    std::string out;
    for (const DrawItem& d : w->draws())
      if (d.type == DrawItem::Text && d.x == x && d.y == y)
        out += (out.empty() ? "" : "|") + d.text;
    return out;
  }
};

// The set-up of a test game: its device, its seed, and whether its platform calls are kept.
inline SimSetup sim_setup(DeviceKind device, uint64_t seed = 1, bool record_events = true) {
  SimSetup s;
  s.seed = seed;
  s.device = device;
  s.record_events = record_events;
  return s;
}

}  // namespace cubi
