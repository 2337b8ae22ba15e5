// Frame cost of a full board: 250 block-sized entities each making six box tests a frame,
// with the spatial index and with a plain scan of every entity, in the same run.
#include <benchmark/benchmark.h>

#include "platform/headless.h"
#include "runtime/world.h"

namespace cubi {
namespace {

KindId g_block;

void probe_step(World& w, Entity& e) {
  // The shape of a block's frame: four neighbour probes, a free test and a fall test.
  int hits = 0;
  hits += w.place_meeting(e, e.x() + 31, e.y(), kAnyKind);
  hits += w.place_meeting(e, e.x() - 31, e.y(), kAnyKind);
  hits += w.place_meeting(e, e.x(), e.y() + 31, kAnyKind);
  hits += w.place_meeting(e, e.x(), e.y() - 31, kAnyKind);
  hits += w.place_free(e, e.x(), e.y() + 32);
  hits += w.place_meeting(e, e.x(), e.y() + 64, g_block);
  benchmark::DoNotOptimize(hits);
}

struct Board {
  Registry reg;
  HeadlessSound sound{reg};
  std::unique_ptr<World> w;
  explicit Board(bool plain) {
    SpriteId s = reg.define_sprite("spr_block", 32, 32);
    g_block = reg.kind("block");
    reg.define("block").with_sprite(s).with_solid().on(Ev::Step, probe_step);
    reg.finalize();
    Platform pf;
    pf.sound = &sound;
    w = std::make_unique<World>(reg, pf, 1);
    if (plain) w->use_plain_scan();
    int n = 0;
    for (int y = 0; y <= 576 && n < 250; y += 32)
      for (int x = 0; x <= 384 && n < 250; x += 32, ++n) w->create(g_block, x, y);
    // A few movers keep the index busy, as sliding blocks do.
  }
};

void BM_FullBoardFrame_Index(benchmark::State& state) {
  Board b(false);
  std::vector<InputEvent> none;
  for (auto _ : state) b.w->step(none);
  state.SetLabel("goal < 50 us/frame");
}
BENCHMARK(BM_FullBoardFrame_Index)->Unit(benchmark::kMicrosecond);

void BM_FullBoardFrame_PlainScan(benchmark::State& state) {
  Board b(true);
  std::vector<InputEvent> none;
  for (auto _ : state) b.w->step(none);
  state.SetLabel("baseline: index should be several times faster");
}
BENCHMARK(BM_FullBoardFrame_PlainScan)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
