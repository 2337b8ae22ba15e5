// Frame cost of a full board: 250 block-sized entities each making six box tests a frame,
// with the spatial index and with a plain scan of every entity, in the same run; and the
// index's cost per entity with thousands of blocks on the screen or scattered far off it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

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

// The one kind these benchmarks play with: a solid 32-pixel block making a block's box tests.
void define_probe_block(Registry& reg) {
  SpriteId s = reg.define_sprite("spr_block", 32, 32);
  g_block = reg.kind("block");
  reg.define("block").with_sprite(s).with_solid().on(Ev::Step, probe_step);
  reg.finalize();
}

struct Board {
  Registry reg;
  HeadlessSound sound{reg};
  std::unique_ptr<World> w;
  explicit Board(bool plain) {
    define_probe_block(reg);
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

void full_board_frames(benchmark::State& state, bool plain, const char* label) {
  Board b(plain);
  std::vector<InputEvent> none;
  for (auto _ : state) b.w->step(none);
  state.SetLabel(label);
}

void BM_FullBoardFrame_Index(benchmark::State& state) {
  full_board_frames(state, false, "goal < 50 us/frame");
}
BENCHMARK(BM_FullBoardFrame_Index)->Unit(benchmark::kMicrosecond);

void BM_FullBoardFrame_PlainScan(benchmark::State& state) {
  full_board_frames(state, true, "baseline: index should be several times faster");
}
BENCHMARK(BM_FullBoardFrame_PlainScan)->Unit(benchmark::kMicrosecond);

// N blocks at seeded random places, each making the six box tests of a block's frame: on the
// screen; the same pattern moved far off it (70,000 pixels left of it and 130,000 below); and
// scattered over a square of 40,000 pixels around it, never on it. The time is per entity, so
// counts and places compare directly. Scattered blocks each sit in buckets of their own, so
// that case measures memory more than the index.
enum class Where { Inside, Outside, Scattered };
void index_spread(benchmark::State& state, Where where) {
  Registry reg;
  HeadlessSound sound{reg};
  define_probe_block(reg);
  Platform pf;
  pf.sound = &sound;
  World w(reg, pf, 1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> sx(0, kScreenW - 32), sy(0, kScreenH - 32);
  std::uniform_real_distribution<double> far(-20000, 20000);
  auto n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    double x = std::floor(sx(rng)), y = std::floor(sy(rng));
    if (where == Where::Outside) {
      x -= 70000;
      y += 130000;
    } else if (where == Where::Scattered) {
      do {
        x = std::floor(far(rng));
        y = std::floor(far(rng));
      } while (x > -64 && x < kScreenW + 64 && y > -64 && y < kScreenH + 64);
    }
    w.create(g_block, x, y);
  }
  std::vector<InputEvent> none;
  for (auto _ : state) w.step(none);
  state.counters["per_entity"] = benchmark::Counter(
      double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_IndexInside(benchmark::State& state) {
  index_spread(state, Where::Inside);
}
void BM_IndexOutside(benchmark::State& state) {
  index_spread(state, Where::Outside);
}
void BM_IndexScattered(benchmark::State& state) {
  index_spread(state, Where::Scattered);
}
BENCHMARK(BM_IndexInside)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexOutside)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexScattered)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
