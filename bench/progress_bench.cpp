// What the stored files and the keyboard cost: a statistics save on a real directory (each
// write is synced to disk, so this is the pause a save adds to its frame), the same save's
// INI work alone, a save handed to the writer thread, and a frame of the name-entry screen
// with the keyboard open.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/background_storage.h"
#include "platform/fs_storage.h"
#include "progress/ini.h"
#include "progress/saves.h"
#include "runtime/world.h"
#include "sim/script.h"
#include "state/startup.h"

namespace cubi {
namespace {

std::unique_ptr<ScriptHost> started_host() {
  SimSetup s;  // a fresh temporary save directory, removed with the host
  auto host = make_headless_host(s);
  startup_routine(host->world());
  host->world().pf.recording = false;
  return host;
}

void BM_SaveAchOnDisk(benchmark::State& state) {
  auto host = started_host();
  World& w = host->world();
  w.st.blocksdestroyed = 123456;
  for (auto _ : state) {
    w.st.blocksdestroyed += 1;
    save_ach(w);
  }
}
BENCHMARK(BM_SaveAchOnDisk)->Unit(benchmark::kMicrosecond);

// The same kind of save as the desktop game makes it: through the writer thread, so the game
// thread only hands the contents over (the writer syncs to disk meanwhile, and a write still
// waiting is replaced by the newer one).
void BM_SaveOnGameThreadWithWriter(benchmark::State& state) {
  char tmpl[] = "/tmp/cubimora-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    FsStorage disk(tmpl);
    BackgroundStorage s(disk);
    const std::string stats(2500, 'x');  // a statistics file's size
    for (auto _ : state) s.write("achievements.ini", stats);
    s.flush();
  }
  std::filesystem::remove_all(tmpl);
  state.SetLabel("goal < 1 ms on the game thread");
}
BENCHMARK(BM_SaveOnGameThreadWithWriter)->Unit(benchmark::kMicrosecond);

void BM_StatsFileParseAndWrite(benchmark::State& state) {
  std::string file = "[Acheviements]\n";
  for (int i = 1; i <= 11; ++i)
    file += "stat" + std::to_string(i) + "=" + std::to_string(i * 977) + "\n";
  for (int i = 1; i <= 11; ++i)
    file += "count" + std::to_string(i) + "=" + std::to_string(i % 5) + "\n";
  for (auto _ : state) {
    IniDoc doc = IniDoc::parse(file);
    for (int i = 1; i <= 11; ++i)
      doc.set_number("Acheviements", "stat" + std::to_string(i), i * 1.5);
    benchmark::DoNotOptimize(doc.str());
  }
}
BENCHMARK(BM_StatsFileParseAndWrite)->Unit(benchmark::kMicrosecond);

void BM_NameEntryFrame(benchmark::State& state) {
  auto host = started_host();
  World& w = host->world();
  w.st.addedtext = "Guest";
  w.st.drawkeyboard = 1;
  w.enter_screen_now(w.reg().find_screen("Name_Entry"));
  std::vector<InputEvent> hold{InputEvent{InputEvent::Press, 248, 546}};
  w.step(hold);
  for (auto _ : state) w.step({});  // a key held down: the preview bubble shows
}
BENCHMARK(BM_NameEntryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
