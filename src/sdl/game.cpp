// The running game: the window, its renderer, the platform, the world and the frame loop.
#include "sdl/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "game/modules.h"
#include "look/art.h"
#include "look/viewport.h"
#include "platform/background_storage.h"
#include "sdl/mixer_sound.h"
#include "sdl/window_state.h"
#include "state/startup.h"

namespace cubi {

namespace {
const auto kProgramStart = std::chrono::steady_clock::now();
}

double ms_since_start() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart)
      .count();
}

EarlyStart::EarlyStart() {
  thread_ = std::thread([this] {
    game_registry();
    fonts_open_ = fonts_.open(font_folder(default_font_dir()), error_);
    // The icon needs no text: a painter without one paints it as the compositor's does.
    icon_ = ArtPainter(TextPainter()).app_icon(kIconSize);
  });
}

EarlyStart::~EarlyStart() {
  wait();
}

void EarlyStart::wait() {
  if (thread_.joinable()) thread_.join();
}

bool EarlyStart::take_fonts(StbText& out, std::string& error) {
  wait();
  if (!fonts_open_) {
    error = error_;
    return false;
  }
  out = std::move(fonts_);
  fonts_open_ = false;
  error_ = "the fonts were handed over already";
  return true;
}

Canvas EarlyStart::take_icon() {
  wait();
  return std::move(icon_);
}

bool init_sdl(std::string& error) {
  // The phone's Back key must arrive as a key, not close the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A touch also arrives as a finger event; we take the fingers and drop the synthetic mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    std::fprintf(stderr, "cubimora: no audio (%s); playing silently\n", SDL_GetError());
  std::fprintf(stderr, "cubimora: video driver %s\n", SDL_GetCurrentVideoDriver());
  return true;
}

namespace {

// Controllers are welcome but not needed: without them the keys and the mouse remain. They
// start once the first frame is up (looking for them takes 2 ms); the ones plugged in
// already arrive as just plugged in, with the next events.
void start_controllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "cubimora: no game controllers (%s)\n", SDL_GetError());
}

}  // namespace

void quit_sdl() {
  SDL_Quit();
}

namespace {

// Is the current OpenGL context drawn by a software rasterizer?
bool software_gl() {
  if (!SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return false;
  const unsigned char* name = get(0x1F01);  // GL_RENDERER
  if (!name) return false;
  std::string n(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (n.find(soft) != std::string::npos) return true;
  return false;
}

// Is there no graphics device at all? On Linux every GPU driver (and virtual GPUs too) shows
// a node in /dev/dri; without one, OpenGL can only be Mesa's software rasterizer, which is
// slower than SDL's software renderer and costs 50 MB and a thread per core just to load.
bool no_graphics_device() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& d : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string n = d.path().filename().string();
    if (n.rfind("card", 0) == 0 || n.rfind("renderD", 0) == 0) return false;
  }
  return true;
#else
  return false;
#endif
}

}  // namespace

std::unique_ptr<Game> Game::create(const GameConfig& cfg, std::string& error) {
  std::unique_ptr<Game> g(new Game());
  g->cfg_ = cfg;
  const Registry& reg = game_registry();

  std::string dir = cfg.save_dir;
  if (dir.empty()) {
    if (char* p = SDL_GetPrefPath("cubimora", "Cubimora")) {
      dir = p;
      SDL_free(p);
    }
  }
  g->disk_ = std::make_unique<FsStorage>(dir);
  // Saves go to disk on a writer thread: a disk sync never holds up a frame. A script writes
  // in step with its frames, so what it checks on disk is there.
  g->storage_ = g->disk_.get();
  if (!cfg.script) {
    g->saver_ = std::make_unique<BackgroundStorage>(*g->disk_);
    g->storage_ = g->saver_.get();
  }

  // The window as the player left it; a script always gets the same plain window.
  WindowRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(kScreenW), int(kScreenH)};
  bool full = cfg.fullscreen;
  if (!cfg.script) {
    std::vector<WindowRect> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b;
      if (SDL_GetDisplayUsableBounds(i, &b) == 0) screens.push_back({b.x, b.y, b.w, b.h});
    }
    std::string text;
    WindowState last;
    if (g->storage_->read(kWindowFile, text)) last = parse_window_state(text);
    if (last.known && !screens.empty()) {
      place = place_window(last.rect, screens, int(kScreenW) / 4, int(kScreenH) / 4);
      full = full || last.fullscreen;
    } else if (!screens.empty()) {
      initial_window_size(screens[0].w, screens[0].h, place.w, place.h);
      place.x = screens[0].x + (screens[0].w - place.w) / 2;
      place.y = screens[0].y + (screens[0].h - place.h) / 2;
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g->window_ = SDL_CreateWindow("Cubimora", place.x, place.y, place.w, place.h, flags);
  if (!g->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return nullptr;
  }
  g->windowed_ = place;
  if (!full) g->windowed_ = g->window_rect();
  SDL_SetWindowMinimumSize(g->window_, int(kScreenW) / 4, int(kScreenH) / 4);
  // Physical keys type into the game's text buffer (the name entry has its own keyboard too).
  SDL_StartTextInput();
  // SDL's software renderer shows its picture through the window's own surface, not through
  // an OpenGL texture (which, without a graphics card, costs more than the whole frame).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Nobody sees an offscreen or dummy window: OpenGL there is a software rasterizer with a
  // thread per core, so the plain software renderer does the job (unless one is asked for).
  const char* driver = SDL_GetCurrentVideoDriver();
  bool headless = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  // The window systems SDL can wait on for events (elsewhere a wait looks every millisecond).
  g->can_wait_ = driver && (!std::strcmp(driver, "x11") || !std::strcmp(driver, "wayland"));
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((asked && *asked) || (!headless && !no_graphics_device()))
    g->sdl_renderer_ = SDL_CreateRenderer(g->window_, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                              (cfg.script ? 0 : SDL_RENDERER_PRESENTVSYNC));
  // OpenGL drawn by the processor (no graphics card, as in many virtual machines) costs far
  // more than SDL's own software renderer: take that one instead.
  if (g->sdl_renderer_ && !(asked && *asked) && software_gl()) {
    std::fprintf(stderr, "cubimora: OpenGL without a graphics card here; software renderer\n");
    SDL_DestroyRenderer(g->sdl_renderer_);
    g->sdl_renderer_ = nullptr;
  }
  // SDL's software renderer, asked for or found: it draws on a plain surface of the logical
  // screen instead, which is shown in the window's own surface a changed box at a time.
  SDL_RendererInfo info;
  if (g->sdl_renderer_ && SDL_GetRendererInfo(g->sdl_renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE)) {
    SDL_DestroyRenderer(g->sdl_renderer_);
    g->sdl_renderer_ = nullptr;
  }
  if (!g->sdl_renderer_) {
    g->screen_ = SDL_CreateRGBSurfaceWithFormat(0, int(kScreenW), int(kScreenH), 32,
                                                SDL_PIXELFORMAT_ARGB8888);
    if (g->screen_) g->sdl_renderer_ = SDL_CreateSoftwareRenderer(g->screen_);
  }
  if (!g->sdl_renderer_) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GetRendererInfo(g->sdl_renderer_, &info) == 0) {
    std::fprintf(stderr, "cubimora: renderer %s\n", info.name);
    g->accelerated_ = !(info.flags & SDL_RENDERER_SOFTWARE) && !cfg.script;
  }

  if (cfg.early ? !cfg.early->take_fonts(g->fonts_, error)
                : !g->fonts_.open(font_folder(default_font_dir()), error))
    return nullptr;
  g->renderer_ = g->screen_ ? std::make_unique<FrameRenderer>(g->sdl_renderer_, g->screen_,
                                                              g->window_, reg, g->fonts_)
                            : std::make_unique<FrameRenderer>(g->sdl_renderer_, reg, g->fonts_);
  if (!g->renderer_->init(error)) return nullptr;
  g->renderer_->drop_uploaded_pixels();
  g->renderer_->prepare_window();

  Canvas icon =
      cfg.early ? cfg.early->take_icon() : g->renderer_->compositor().painter().app_icon(kIconSize);
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
          icon.pixels().data(), icon.w(), icon.h(), 32, icon.w() * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(g->window_, s);
    SDL_FreeSurface(s);
  }

  g->sound_ = make_mixer_sound(reg);
  g->device_ = std::make_unique<SdlDevice>(cfg.device, cfg.network);
  g->haptics_ = std::make_unique<SdlHaptics>(cfg.device != DeviceKind::Desktop);

  Platform pf;
  pf.sound = g->sound_.get();
  pf.haptics = g->haptics_.get();
  pf.device = g->device_.get();
  pf.storage = g->storage_;
  pf.games = &g->games_;
  pf.ads = &g->ads_;
  pf.effects = &g->particles_;
  g->world_ = std::make_unique<World>(reg, pf, cfg.seed);
  g->world_->randomize_seed = cfg.seed;
  g->world_->pf.recording = false;
  g->world_->startup_screen = reg.find_screen("startup");
  g->controls_ = std::make_unique<controls::Controls>(reg);
  return g;
}

Game::~Game() {
  world_.reset();
  storage_ = nullptr;
  saver_.reset();  // the last saves reach the disk
  sound_.reset();
  renderer_.reset();
  if (sdl_renderer_) SDL_DestroyRenderer(sdl_renderer_);
  if (screen_) SDL_FreeSurface(screen_);
  if (window_) SDL_DestroyWindow(window_);
  if (cfg_.remove_save_dir && !cfg_.save_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(cfg_.save_dir, ec);
  }
}

InputContext Game::context() const {
  InputContext c;
  c.view = renderer_->current_viewport();
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  renderer_->output_size(ow, oh);
  if (ww > 0 && wh > 0) {
    c.win_w = ww;
    c.win_h = wh;
    c.dpi_x = double(ow) / ww;
    c.dpi_y = double(oh) / wh;
  }
  c.phone = cfg_.device != DeviceKind::Desktop;
  c.typing = world_->typing;
  return c;
}

WindowRect Game::window_rect() const {
  WindowRect r;
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

bool Game::fullscreen() const {
  return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Game::toggle_fullscreen() {
  bool full = fullscreen();
  renderer_->settle_window();
  if (!full) windowed_ = window_rect();  // what leaving full screen again comes back to
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Out of full screen the window takes its own size and place again at once. Without a
  // window manager nobody else would tell SDL, which went on drawing for the whole screen.
  if (full && windowed_.w > 0 && windowed_.h > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  exposed_ = true;
}

void Game::remember_window() {
  WindowState s;
  s.known = true;
  s.fullscreen = fullscreen();
  s.rect = s.fullscreen ? windowed_ : window_rect();
  if (s.rect.w > 0 && s.rect.h > 0) storage_->write(kWindowFile, format_window_state(s));
}

void Game::pump(bool take_input) {
  SDL_Event e;
  InputContext ctx = context();
  std::vector<InputEvent> ignored;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      renderer_->reset_textures();
      exposed_ = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) exposed_ = true;
    // Controllers are opened and closed even while a script runs; only their presses wait.
    if (gamepads_.handle(e, take_input ? controls_.get() : nullptr)) continue;
    input_.handle(e, ctx, take_input ? pending_ : ignored);
    ignored.clear();
  }
  if (input_.fullscreen_toggle_requested) {
    input_.fullscreen_toggle_requested = false;
    toggle_fullscreen();
  }
}

void Game::show_frame(bool force) {
  // A large window on a renderer with a graphics card gets the finer picture; a software
  // renderer keeps to the logical size (four times the pixels would cost it too much).
  if (accelerated_) {
    double scale = renderer_->current_viewport().scale;
    int k = scale >= 1.5 ? 2 : 1;
    if (k != renderer_->detail()) {
      renderer_->set_detail(k);
      force = true;
    }
  }
  bool drawn = renderer_->render(*world_, particles_, force || exposed_ || !rendered_);
  if (drawn || exposed_ || renderer_->present_pending()) renderer_->present(exposed_);
  exposed_ = false;
  rendered_ = true;
  pacing_.shown(ms_since_start());
  if (!first_frame_logged_) {
    first_frame_logged_ = true;
    std::fprintf(stderr, "cubimora: first frame after %.0f ms\n", ms_since_start());
    start_controllers();
  }
}

void Game::after_frame() {
  particles_.step();
  renderer_->tick(*world_);
  // A script's screenshots must show every frame exactly; nothing is skipped there.
  show_frame(true);
}

bool Game::screenshot(const std::string& path, std::string& error) {
  if (!rendered_) {
    renderer_->render(*world_, particles_, true);
    rendered_ = true;
  }
  return renderer_->screenshot(path, error);
}

void Game::Pacing::shown(double now_ms) {
  if (frames++ > 0) {
    double gap = now_ms - last_ms;
    if (gap > worst_ms) {
      worst_ms = gap;
      worst_at_ms = now_ms;
    }
    late += gap > 50.0;
  }
  last_ms = now_ms;
}

bool Game::step_frame() {
  World& w = *world_;
  bool running = w.step(controls_->take(w, pending_));
  pending_.clear();
  controls_->after_frame(w);
  particles_.step();
  renderer_->tick(w);
  return running;
}

bool Game::can_rest() const {
  if (!world_->resting() || !pending_.empty() || !controls_->idle() || particles_.size() > 0)
    return false;
  for (const Backdrop& b : world_->backdrop)
    if (b.hspeed != 0 || b.vspeed != 0) return false;
  if (exposed_ || warming_ || renderer_->present_pending()) return false;
  // SDL can wait on the window system only while no joystick is open; with one it would look
  // every millisecond instead (and the sticks are read at every frame anyway).
  return can_wait_ && SDL_NumJoysticks() <= 0;
}

int Game::run() {
  World& w = *world_;
  if (cfg_.screen.empty()) {
    w.enter_screen_now(w.startup_screen);
  } else {
    startup_routine(w);
    w.enter_screen_now(w.reg().find_screen(cfg_.screen));
  }
  w.watch_rest(true);
  // The longest sleep through frames in which nothing changes, in frames: those frames are
  // run on waking, in order, so the longer the sleep the more of them at once (on the main
  // menu a few microseconds each). At most a second: a wake a second instead of thirty, and
  // a controller plugged in meanwhile is seen within that second.
  constexpr int kRestFrames = 30;
  const double freq = double(SDL_GetPerformanceFrequency());
  const double period = freq / 30.0;
  double next = double(SDL_GetPerformanceCounter());
  bool running = true;
  while (running) {
    pump(true);
    if (input_.quit_requested) break;
    double now = double(SDL_GetPerformanceCounter());
    if (now >= next) {
      // Catch up at most a few frames after a stall, then let the clock go.
      int steps = 0;
      while (now >= next && steps < 4 && running) {
        running = step_frame();
        next += period;
        ++steps;
      }
      if (now >= next) next = now + period;
      if (!running) break;
      show_frame(false);
      // Spare time before the next frame draws the art not needed yet.
      double left_ms = (next - double(SDL_GetPerformanceCounter())) * 1000.0 / freq;
      warming_ = left_ms > 12 ? renderer_->warm_up(left_ms - 10) : true;
      // Straight to sleep when the next frame is not due yet: the events that come meanwhile
      // are taken on waking, before that frame's step, as they would be now. (Each look at
      // the window system's queue is a handful of system calls: on the idle menu, looking
      // twice a frame was two fifths of this thread's time.)
      now = double(SDL_GetPerformanceCounter());
      if (now >= next) continue;
    }
    if (can_rest()) {
      // Every frame until the player does something would be the one just shown: sleep
      // until an event comes (or for kRestFrames at most), then run the frames that fell due
      // meanwhile, without input, exactly as they would have run one by one. An event that
      // woke the sleep is taken at the top of the loop and reaches the world in the frame
      // after those, as it would have without the sleep.
      double until = next + (kRestFrames - 1) * period;
      int wait_ms = int(std::ceil((until - now) * 1000.0 / freq));
      SDL_WaitEventTimeout(nullptr, std::max(wait_ms, 1));
      pacing_.rested(ms_since_start());
      ++pacing_.rests;
      now = double(SDL_GetPerformanceCounter());
      int steps = 0;
      while (now >= next && running) {
        running = step_frame();
        next += period;
        if (!w.resting()) {
          // Not a frame of nothing after all (never expected): the usual loop goes on.
          ++pacing_.rests_cut;
          break;
        }
        // A sleep far longer than asked (the machine was suspended): as after any stall,
        // the clock goes on from now.
        if (++steps >= kRestFrames + 4 && now >= next) next = now + period;
      }
      continue;
    }
    // Sleep until the next frame is due; input waits in SDL's queue until then (a frame is
    // the finest the game reacts at anyway). SDL_WaitEventTimeout would poll every
    // millisecond on drivers that cannot wait. Rounded up: one wake a frame, not a second
    // one for the last fraction of a millisecond.
    int wait_ms = int(std::ceil((next - now) * 1000.0 / freq));
    SDL_Delay(Uint32(std::max(wait_ms, 1)));
  }
  remember_window();
  if (cfg_.frame_stats)
    std::fprintf(stderr,
                 "cubimora: frame stats: %lld frames shown, longest gap %.1f ms (ending %.0f ms "
                 "after start), %lld rests (%lld cut short), %lld gaps over 50 ms\n",
                 (long long)pacing_.frames, pacing_.worst_ms, pacing_.worst_at_ms,
                 (long long)pacing_.rests, (long long)pacing_.rests_cut, (long long)pacing_.late);
  return 0;
}

}  // namespace cubi
