// How long the synthesizer takes: everything on one thread, everything as the game renders it
// at start-up, and each sound alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/registry.h"
#include "synth/synth.h"

namespace {

std::vector<std::string> names(int music) {  // music: 0 effects, 1 tracks, 2 both
  std::vector<std::string> out;
  for (const cubi::SoundDef& d : cubi::sound_catalog())
    if (music == 2 || d.music == (music == 1)) out.push_back(d.name);
  return out;
}

void BM_RenderEverythingOneThread(benchmark::State& st) {
  auto all = names(2);
  for (auto _ : st) benchmark::DoNotOptimize(cubi::synth::render_all(all, 44100, 1));
}
BENCHMARK(BM_RenderEverythingOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the game does at start-up: the effects on three threads (the start-up waits for
// these), then the tracks on three background workers. Returns when the last track is ready.
void BM_RenderEverythingAsTheGameDoes(benchmark::State& st) {
  auto fx = names(0), music = names(1);
  for (auto _ : st) {
    benchmark::DoNotOptimize(cubi::synth::render_all(fx, 44100, 3));
    benchmark::DoNotOptimize(cubi::synth::render_all(music, 44100, 3));
  }
}
BENCHMARK(BM_RenderEverythingAsTheGameDoes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The menu music, the first track the player hears, alone on its worker.
void BM_RenderMenuMusic(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(cubi::synth::render("Main_Screen_Music", 44100));
}
BENCHMARK(BM_RenderMenuMusic)->Unit(benchmark::kMillisecond);

// The menu music as the game plays it: one loop of the stream (38 s of sound), in the
// feeder's 1024-frame pieces, after the first lap (what a long stay on the menu costs).
void BM_StreamMenuMusicLap(benchmark::State& st) {
  auto s = cubi::synth::TrackStream::open("Main_Screen_Music", 44100);
  std::vector<int16_t> piece(2 * 1024);
  for (size_t at = 0; at < s->frames(); at += 1024) s->render(piece.data(), 1024);
  for (auto _ : st) {
    for (size_t at = 0; at < s->frames(); at += 1024) s->render(piece.data(), 1024);
    benchmark::DoNotOptimize(piece.data());
  }
}
BENCHMARK(BM_StreamMenuMusicLap)->Unit(benchmark::kMillisecond);

// The part the start-up waits for: the effects.
void BM_RenderEffects(benchmark::State& st) {
  auto fx = names(0);
  for (auto _ : st) benchmark::DoNotOptimize(cubi::synth::render_all(fx, 44100, 3));
}
BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderOne(benchmark::State& st, std::string name) {
  for (auto _ : st) benchmark::DoNotOptimize(cubi::synth::render(name, 44100));
}

const int registered = [] {
  for (const cubi::SoundDef& d : cubi::sound_catalog())
    benchmark::RegisterBenchmark(("BM_Render/" + d.name).c_str(), BM_RenderOne, d.name)
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
