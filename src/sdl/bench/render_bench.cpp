// A rendered frame of a full difficulty-8 board with fireworks running, through SDL's
// software renderer into the logical screen (no window): the game's worst drawing case.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "game/modules.h"
#include "look/particles.h"
#include "look/stb_text.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/world.h"
#include "sdl/pixel_blend.h"
#include "sdl/renderer.h"
#include "sdl/window_picture.h"
#include "state/startup.h"

namespace cubi {
namespace {

struct Bench {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  StbText fonts;
  std::unique_ptr<FrameRenderer> fr;
  HeadlessMachine machine{game_registry()};
  FsStorage storage{""};
  Particles fx;
  std::unique_ptr<World> w;
  Rng pick{5};

  // With `plain`, the logical screen is the surface itself, as without a graphics card.
  bool init(bool plain = false) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 416, 672, 32, SDL_PIXELFORMAT_ARGB8888);
    r = SDL_CreateSoftwareRenderer(surface);
    std::string error;
    if (!r || !fonts.open(font_folder(default_font_dir()), error)) return false;
    fr = plain ? std::make_unique<FrameRenderer>(r, surface, nullptr, game_registry(), fonts)
               : std::make_unique<FrameRenderer>(r, game_registry(), fonts);
    if (!fr->init(error)) return false;
    w = std::make_unique<World>(game_registry(), machine.platform(&storage, &fx), 9);
    w->pf.recording = false;
    startup_routine(*w);
    w->st.diffsetting = 8;
    w->st.maingamestarted = 1;
    w->st.blocktotallives = 50;
    w->enter_screen_now(w->reg().find_screen("room1Maingame"));
    std::vector<InputEvent> none;
    for (int i = 0; i < 3; ++i) w->step(none);
    while (fr->warm_up(1000)) {
    }
    return true;
  }
  // Medium fireworks as a won level shows them (about one a frame there; n here), and the
  // touch trail's sparks.
  void fireworks(int n) {
    static const Color colours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x0080FF, 0xFF00FF};
    for (int i = 0; i < n; ++i)
      fx.create(Fx::Firework, FxSize::Medium, pick.real(416), pick.real(600),
                colours[pick.below(5)], true);
    fx.create(Fx::Spark, FxSize::Medium, 200, 300, 0xC0C0C0, true);
    fx.step();
  }
  ~Bench() {
    w.reset();
    fr.reset();
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
  }
};

void BM_RenderFullBoardWithFireworks(benchmark::State& state) {
  Bench b;
  if (!b.init()) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const int n = int(state.range(0));
  for (int i = 0; i < 60; ++i) b.fireworks(n);  // a steady crowd of particles
  size_t blocks = 0;
  for (const DrawItem& d : b.w->draws()) blocks += d.type == DrawItem::Sprite;
  for (auto _ : state) {
    b.fireworks(n);
    b.fr->tick(*b.w);
    b.fr->render(*b.w, b.fx);
  }
  state.counters["sprites"] = double(blocks);
  state.counters["particles"] = double(b.fx.size());
  state.SetLabel("goal < 5 ms/frame");
}
BENCHMARK(BM_RenderFullBoardWithFireworks)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The same with the game's own frame logic in it.
void BM_StepAndRenderFullBoard(benchmark::State& state) {
  Bench b;
  if (!b.init()) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  std::vector<InputEvent> none;
  for (int i = 0; i < 60; ++i) b.fireworks(1);
  for (auto _ : state) {
    b.w->step(none);
    b.fireworks(1);
    b.fr->tick(*b.w);
    b.fr->render(*b.w, b.fx);
  }
}
BENCHMARK(BM_StepAndRenderFullBoard)->Unit(benchmark::kMillisecond);

// The smoke drifting a pixel on the software way: the frames until it moves (nothing drawn),
// then the smoke blended over the kept backdrop again and the whole board drawn over it. The
// game pays this about six times a second in play.
void BM_SmokeDriftStep(benchmark::State& state) {
  Bench b;
  if (!b.init(true)) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  b.fr->drop_uploaded_pixels();
  b.fr->render(*b.w, b.fx);
  int frames = 0;
  for (auto _ : state) {
    do {
      b.fr->tick(*b.w);
      ++frames;
    } while (!b.fr->render(*b.w, b.fx) && frames < 1000000);
  }
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmokeDriftStep)->Unit(benchmark::kMicrosecond);

// Start-up of the art: every sprite and backdrop drawn and uploaded.
void BM_GenerateAllArt(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 416, 672, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  StbText fonts;
  std::string error;
  if (!r || !fonts.open(font_folder(default_font_dir()), error)) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  for (auto _ : state) {
    FrameRenderer fr(r, game_registry(), fonts);
    fr.init(error);
    while (fr.warm_up(1e9)) {
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  // Not a start-up cost: the game paints each picture when it is first drawn and the rest in
  // the spare time between frames.
  state.SetLabel("goal none: painted as first drawn, the rest between frames");
}
BENCHMARK(BM_GenerateAllArt)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the start-up pays for pictures: the first frames of the eye logo and of the main menu.
void BM_FirstFramesArt(benchmark::State& state) {
  Bench b;
  if (!b.init()) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  std::vector<InputEvent> none;
  for (auto _ : state) {
    state.PauseTiming();
    FrameRenderer fr(b.r, game_registry(), b.fonts);
    std::string error;
    fr.init(error);
    b.w->enter_screen_now(b.w->reg().find_screen("startup"));
    b.w->step(none);
    state.ResumeTiming();
    fr.render(*b.w, b.fx, true);
    state.PauseTiming();
    b.w->enter_screen_now(b.w->reg().find_screen("main_menu"));
    b.w->step(none);
    state.ResumeTiming();
    fr.render(*b.w, b.fx, true);
  }
  state.SetLabel("goal < 300 ms");
}
BENCHMARK(BM_FirstFramesArt)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole logical screen scaled into a window's surface, as on every frame that redraws it
// all: the window the game opens (1.45 times the screen) and three times the screen.
void BM_WindowCopyWhole(benchmark::State& state) {
  const int ww = int(state.range(0)), wh = int(state.range(1));
  SDL_Surface* screen =
      SDL_CreateRGBSurfaceWithFormat(0, int(kScreenW), int(kScreenH), 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_RGB888);
  Rng pick(3);
  for (int i = 0; i < screen->w * screen->h; ++i)
    static_cast<Uint32*>(screen->pixels)[i] = 0xFF000000u | uint32_t(pick.below(1 << 24));
  const Viewport v = fit_viewport(ww, wh);
  WindowPicture pic;
  std::vector<SDL_Rect> written;
  for (auto _ : state) {
    pic.copy(screen, out, v, {}, true, written);
    benchmark::DoNotOptimize(out->pixels);
  }
  SDL_FreeSurface(out);
  SDL_FreeSurface(screen);
}
BENCHMARK(BM_WindowCopyWhole)->Args({604, 976})->Args({1248, 2016})->Unit(benchmark::kMicrosecond);

// A line of words, tinted as the game tints them, blended row by row into the screen as the
// software way does on every redraw of the words: as their shadow (black, part clear), then in
// a colour.
void BM_TintedWords(benchmark::State& state) {
  StbText fonts;
  std::string error;
  if (!fonts.open(font_folder(default_font_dir()), error)) {
    state.SkipWithError("no fonts");
    return;
  }
  const Canvas words = fonts.line("Level 12   Score 004250", 28, true, 0xFFFFFFFFu);
  const uint32_t tint = state.range(0) ? 0xFF3080C0u : 0x96000000u;
  std::vector<uint32_t> screen(size_t(words.w()) * size_t(words.h()), 0xFF405060u);
  for (auto _ : state) {
    for (int y = 0; y < words.h(); ++y)
      tint_row(screen.data() + size_t(y) * size_t(words.w()),
               words.pixels().data() + size_t(y) * size_t(words.w()), words.w(), tint);
    benchmark::DoNotOptimize(screen.data());
  }
  state.counters["pixels"] = double(words.w() * words.h());
}
BENCHMARK(BM_TintedWords)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cubi
