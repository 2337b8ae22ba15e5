// Frame cost of a full board of real blocks: 247 colour blocks (13 columns by 19 rows) at
// difficulty 8, lined with end blocks, every block running its real handlers each frame
// (hover, slide and registration probes, crack roll, collisions, drawing).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/modules.h"
#include "platform/headless.h"
#include "runtime/world.h"

namespace cubi {
namespace {

struct FullBoard {
  HeadlessSound sound{game_registry()};
  HeadlessDevice device;
  HeadlessHaptics haptics;
  std::unique_ptr<World> w;
  explicit FullBoard(DeviceKind d) {
    device.device = d;
    Platform pf;
    pf.sound = &sound;
    pf.device = &device;
    pf.haptics = &haptics;
    w = std::make_unique<World>(game_registry(), pf, 42);
    const Registry& reg = game_registry();
    w->st.diffsetting = 8;
    w->st.vibrations = d == DeviceKind::Desktop ? 0 : 1;
    const char* colours[6] = {"obj_redblock",    "obj_lightblueblock", "obj_greenblock",
                              "obj_yellowblock", "obj_orangeblock",    "obj_blueblock"};
    KindId end = reg.find_kind("obj_endblock");
    for (double x = -32; x <= 416; x += 32) {
      w->create(end, x, -32);
      w->create(end, x, 608);
    }
    for (double y = 0; y <= 576; y += 32) {
      w->create(end, -32, y);
      w->create(end, 416, y);
    }
    int n = 0;
    for (double y = 0; y <= 576; y += 32)
      for (double x = 0; x <= 384; x += 32) w->create(reg.find_kind(colours[(n++ * 7) % 6]), x, y);
    w->create(reg.find_kind("obj_block_controler"), 0, 640);
    // Last in the list: the worst case for the blocks' per-frame alarm of the controller.
    if (d != DeviceKind::Desktop) w->create(reg.find_kind("obj_setep_block"), 0, 640);
  }
};

void run(benchmark::State& state, DeviceKind d) {
  FullBoard b(d);
  std::vector<InputEvent> none;
  for (auto _ : state) b.w->step(none);
  state.counters["blocks"] = b.w->count(game_registry().find_kind("obj_block_controler")) - 1;
  state.SetLabel("goal < 50 us/frame");
}

void BM_Board247Frame_Desktop(benchmark::State& state) {
  run(state, DeviceKind::Desktop);
}
BENCHMARK(BM_Board247Frame_Desktop)->Unit(benchmark::kMicrosecond);

// On a phone every resting block also sets the level controller's alarm each frame.
void BM_Board247Frame_Phone(benchmark::State& state) {
  run(state, DeviceKind::Android);
}
BENCHMARK(BM_Board247Frame_Phone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
