// The running game: window, renderer, platform, world and the frame loop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/controls.h"
#include "look/particles.h"
#include "look/stb_text.h"
#include "platform/fs_storage.h"
#include "runtime/world.h"
#include "sdl/gamepad.h"
#include "sdl/input.h"
#include "sdl/renderer.h"
#include "sdl/sdl_platform.h"
#include "sdl/window_state.h"

namespace cubi {

// The start-up work that needs no SDL, begun on a thread of its own before SDL starts its
// video system and done while it does: under X that takes 25-35 ms, most of it Xlib reading
// the locale's compose table. The game's registry is built, the fonts read and opened and
// the window's icon painted there.
class EarlyStart {
 public:
  EarlyStart();
  ~EarlyStart();
  EarlyStart(const EarlyStart&) = delete;
  EarlyStart& operator=(const EarlyStart&) = delete;
  // Each waits for the thread. The fonts are handed over (once); false with the fonts' error.
  bool take_fonts(StbText& out, std::string& error);
  Canvas take_icon();

 private:
  void wait();
  std::thread thread_;
  StbText fonts_;
  bool fonts_open_ = false;
  std::string error_;
  Canvas icon_;
};

// The window's icon: the game's own, drawn by the same code as the blocks.
constexpr int kIconSize = 64;

struct GameConfig {
  DeviceKind device = DeviceKind::Desktop;
  std::string save_dir;          // empty: the per-user data folder
  bool remove_save_dir = false;  // a temporary folder of a script, removed at the end
  uint64_t seed = 0;
  bool fullscreen = false;
  bool network = true;
  bool script = false;
  std::string screen;  // start there instead of the start-up screen
  bool frame_stats = false;
  EarlyStart* early = nullptr;  // the fonts and icon from there; null: made in create()
};

// SDL and its audio, once per program. False with a message when video fails.
bool init_sdl(std::string& error);
void quit_sdl();

class Game {
 public:
  // nullptr with a message when the window, renderer or fonts cannot be had.
  static std::unique_ptr<Game> create(const GameConfig& cfg, std::string& error);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  World& world() { return *world_; }
  // The interactive loop: 30 game frames a second until the game or the window closes.
  int run();

  // Handles waiting window events; the player's input is queued for the next frame only
  // when `take_input` (a script ignores the player).
  void pump(bool take_input);
  // After each game frame: particles and backdrops move on, the frame is drawn and shown.
  void after_frame();
  bool screenshot(const std::string& path, std::string& error);
  bool window_closed() const { return input_.quit_requested; }
  void toggle_fullscreen();

  FrameRenderer& renderer() { return *renderer_; }
  Particles& particles() { return particles_; }

 private:
  Game() = default;
  InputContext context() const;
  WindowRect window_rect() const;
  bool fullscreen() const;
  // Keeps the window's place, size and full-screen state for the next run.
  void remember_window();

  GameConfig cfg_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_renderer_ = nullptr;
  SDL_Surface* screen_ = nullptr;  // the logical screen SDL's software renderer draws on
  StbText fonts_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::unique_ptr<SoundOut> sound_;
  std::unique_ptr<SdlDevice> device_;
  std::unique_ptr<SdlHaptics> haptics_;
  std::unique_ptr<FsStorage> disk_;
  std::unique_ptr<Storage> saver_;  // over disk_, writing on a thread (not for a script)
  Storage* storage_ = nullptr;      // what the game saves through: saver_ or disk_
  DesktopGames games_;
  DesktopAds ads_;
  Particles particles_;
  std::unique_ptr<World> world_;
  InputMapper input_;
  std::vector<InputEvent> pending_;
  Gamepads gamepads_;
  std::unique_ptr<controls::Controls> controls_;  // keyboard and controller play

  bool rendered_ = false;
  bool first_frame_logged_ = false;
  bool accelerated_ = false;  // a graphics card draws (not SDL's software renderer)
  WindowRect windowed_;       // the window's place and size out of full screen
  bool exposed_ = true;       // the window needs the picture again (shown, resized, uncovered)
  bool warming_ = true;       // the spare-time art is not all made yet
  bool can_wait_ = false;     // SDL waits on this window system for events without polling
  void show_frame(bool force);
  // One frame of the interactive loop: the world with the input taken since the last, then
  // the controls, the particles and the backdrops' drift. False once the game has closed.
  bool step_frame();
  // Nothing will change by itself: no input waits, the world rests (World::resting), no
  // particle, drift or spare-time work is under way and the picture on the window is whole.
  bool can_rest() const;

  // Frame pacing, from the first frame shown on.
  struct Pacing {
    int64_t frames = 0;
    double last_ms = 0, worst_ms = 0, worst_at_ms = 0;
    int64_t late = 0;                  // gaps over 50 ms
    int64_t rests = 0, rests_cut = 0;  // sleeps through frames; ended by a frame not resting
    void shown(double now_ms);
    // A sleep through frames with nothing to show ended: the picture was the right one
    // all along, so the wait until the next frame counts from here.
    void rested(double now_ms) {
      if (frames > 0) last_ms = now_ms;
    }
  } pacing_;
};

// Milliseconds since the program started (for the start-up report).
double ms_since_start();

}  // namespace cubi
