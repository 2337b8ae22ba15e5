// cubimora: the game.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/modules.h"
#include "look/art_sheet.h"
#include "look/stb_text.h"
#include "sdl/game.h"
#include "sdl/options.h"
#include "sim/script.h"

namespace {

using namespace cubi;

// A scenario script run in the real window: every frame is drawn and shown.
class SdlScriptHost : public ScriptHost {
 public:
  explicit SdlScriptHost(std::unique_ptr<Game> g) : game_(std::move(g)) {}
  World& world() override { return game_->world(); }
  // Events are pumped before drawing so that the window keeps answering and a close is noticed
  // within a frame. The false keeps the player's own input out of the scripted run.
  void after_frame() override {
    game_->pump(false);
    if (game_->window_closed()) {
      std::fprintf(stderr, "cubimora: the window was closed; script stopped\n");
      std::exit(1);
    }
    game_->after_frame();
  }
  // A command added here also needs a branch in run_command and a place in the list given to
  // run_script.
  bool knows(const std::string& c) const override { return c == "screenshot"; }
  bool run_command(const std::vector<std::string>& words, std::string& error) override {
    if (words[0] == "screenshot") {
      // The command's name counts as a word, so two words mean exactly one argument, the path.
      if (words.size() != 2) {
        error = "screenshot takes 1 argument";
        return false;
      }
      return game_->screenshot(words[1], error);
    }
    return false;
  }

 private:
  std::unique_ptr<Game> game_;
};

int run_script_file(const Options& opt) {
  std::ifstream in(opt.script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cubimora: cannot read %s\n", opt.script.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Builds the window and game from the script's set-up. It captures opt by reference, so it must
  // not be kept beyond this function.
  HostFactory factory = [&](const SimSetup& s) -> std::unique_ptr<ScriptHost> {
    GameConfig cfg;
    cfg.script = true;
    cfg.device = s.device;
    cfg.network = s.network;
    cfg.seed = s.seed;
    cfg.save_dir = s.savedir;  // --save-dir is already in it
    cfg.fullscreen = opt.fullscreen;
    if (cfg.save_dir.empty()) {
      char tmpl[] = "/tmp/cubimora-script-XXXXXX";
      // mkdtemp fills in the X's within tmpl and returns a pointer to that same array, so the path
      // is copied into the string before the array goes out of scope. Only a folder made here is
      // marked for removal; one named by the script or the command line is kept.
      if (char* d = ::mkdtemp(tmpl)) {
        cfg.save_dir = d;
        cfg.remove_save_dir = true;
      }
    }
    std::string error;
    auto g = Game::create(cfg, error);
    if (!g) {
      // A script cannot run without its window: a clear message, status 2.
      std::fprintf(stderr, "cubimora: %s\n", error.c_str());
      std::exit(2);
    }
    return std::make_unique<SdlScriptHost>(std::move(g));
  };
  // The command line's choices hold over the script's own set-up lines.
  SimFixed fixed;
  if (opt.has_seed) fixed.seed = opt.seed;
  if (opt.has_device) fixed.device = opt.device;
  if (!opt.save_dir.empty()) fixed.savedir = opt.save_dir;
  fixed.first_screen = opt.screen;
  int rc = run_script(text.str(), factory, std::cout, std::cerr, {"screenshot"}, fixed);
  std::cout.flush();
  return rc;
}

// The contact sheet of every sprite's art as a BMP, the sprites listed on stdout.
int write_art_sheet(const std::string& path) {
  StbText fonts;
  std::string error;
  if (!fonts.open(font_folder(default_font_dir()), error)) {
    std::fprintf(stderr, "cubimora: %s\n", error.c_str());
    return 2;
  }
  Canvas sheet = art_sheet(game_registry(), fonts, stdout);
  // The surface borrows the canvas's pixels without copying them, so sheet must outlive it. The
  // row length is in bytes, four to a pixel: a sheet 100 pixels wide has rows of 400.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(sheet.pixels().data(), sheet.w(), sheet.h(),
                                                      32, sheet.w() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s || SDL_SaveBMP(s, path.c_str()) != 0) {
    std::fprintf(stderr, "cubimora: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    // Freed only after the message is printed, so the cleanup cannot disturb SDL's error text. SDL
    // leaves the borrowed pixels to the canvas.
    if (s) SDL_FreeSurface(s);
    return 1;
  }
  SDL_FreeSurface(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options opt;
  std::string error;
  if (!parse_options(args, opt, error)) {
    std::fprintf(stderr, "cubimora: %s (cubimora --help lists the options)\n", error.c_str());
    return 2;
  }
  // Help and version are answered before SDL starts, so they work without a display.
  if (opt.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (opt.version) {
    std::fputs(version_text(), stdout);
    return 0;
  }
  // The game itself (no art sheet, no script) begins what it can while SDL starts.
  std::unique_ptr<EarlyStart> early;
  if (opt.art_sheet.empty() && opt.script.empty()) early = std::make_unique<EarlyStart>();
  if (!init_sdl(error)) {
    std::fprintf(stderr, "cubimora: %s\n", error.c_str());
    return 2;
  }
  // Checked once for both the script and the game, so a mistyped name ends with status 2 before
  // any game window is made.
  if (!opt.screen.empty() && game_registry().find_screen(opt.screen) == kNoScreen) {
    std::fprintf(stderr, "cubimora: unknown screen '%s'\n", opt.screen.c_str());
    quit_sdl();
    return 2;
  }
  // Every option holds with every other: the art sheet, then the script, each when asked.
  int rc = 0;
  if (!opt.art_sheet.empty()) rc = write_art_sheet(opt.art_sheet);
  // A failed art sheet leaves rc at 1 or 2, and the script is then skipped so that this status
  // reaches the shell.
  if (rc == 0 && !opt.script.empty()) rc = run_script_file(opt);
  if (opt.art_sheet.empty() && opt.script.empty()) {
    GameConfig cfg;
    cfg.device = opt.device;
    cfg.save_dir = opt.save_dir;
    cfg.fullscreen = opt.fullscreen;
    cfg.screen = opt.screen;
    cfg.frame_stats = opt.frame_stats;
    // A borrowed pointer: early belongs to main's outer scope and so outlives the game.
    cfg.early = early.get();
    // Without a seed option the clock's count is used, so separate runs normally differ; a given
    // seed, even 0, is taken as it is.
    cfg.seed = opt.has_seed ? opt.seed
                            : uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    // Owned by this block, so the game and what it holds are destroyed before quit_sdl below shuts
    // SDL down. Moving it to the outer scope would reverse that order.
    auto game = Game::create(cfg, error);
    if (!game) {
      std::fprintf(stderr, "cubimora: %s\n", error.c_str());
      quit_sdl();
      return 2;
    }
    rc = game->run();
  }
  quit_sdl();
  return rc;
}
