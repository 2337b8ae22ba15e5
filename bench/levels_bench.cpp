// Frame cost of a whole difficulty-8 normal level: the fill, then play frames with blocks
// cracking and falling, the level controller, the level counter and the end-of-level check
// all live and every frame's drawing recorded, headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/rng.h"
#include "runtime/world.h"
#include "sim/script.h"
#include "state/startup.h"

namespace cubi {
namespace {

struct Level {
  std::unique_ptr<ScriptHost> host;
  World* w;
  Rng pick{77};
  KindId block, check;
  Level() {
    SimSetup s;
    s.seed = 3;
    host = make_headless_host(s);
    w = &host->world();
    startup_routine(*w);
    block = w->reg().find_kind("obj_block_controler");
    check = w->reg().find_kind("objEndLevelCheck");
  }
  // A new board, thinned out as play would leave it, so blocks crack and fall.
  void start() {
    w->st.diffsetting = 8;
    w->st.maingamestarted = 1;
    w->st.blocktotallives = 50;
    w->enter_screen_now(w->reg().find_screen("room1Maingame"));
    std::vector<Entity*> gone;
    w->each(block, [&](Entity& e) {
      if (pick.chance(3)) gone.push_back(&e);
    });
    for (Entity* e : gone) w->destroy(*e);
    if (!w->exists(check)) w->create(check, 0, 640);
  }
};

void BM_NormalLevelDiff8_Frame(benchmark::State& state) {
  Level lv;
  lv.start();
  std::vector<InputEvent> none;
  int64_t frames = 0;
  for (auto _ : state) {
    lv.w->step(none);
    lv.w->pf.events.clear();
    if (++frames % 3000 == 0 || lv.w->screen_name() != "room1Maingame") {
      state.PauseTiming();
      lv.start();
      state.ResumeTiming();
    }
  }
  state.SetLabel("goal < 50 us/frame");
}
BENCHMARK(BM_NormalLevelDiff8_Frame)->Unit(benchmark::kMicrosecond);

// The screen start itself: 247 placeholders drawn into blocks, the controllers created.
void BM_NormalLevelDiff8_Fill(benchmark::State& state) {
  Level lv;
  for (auto _ : state) {
    lv.w->st.diffsetting = 8;
    lv.w->enter_screen_now(lv.w->reg().find_screen("room1Maingame"));
    lv.w->pf.events.clear();
  }
}
BENCHMARK(BM_NormalLevelDiff8_Fill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
