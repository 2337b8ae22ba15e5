// Start-up: the work begun before SDL starts gives the fonts and icon the game would otherwise
// make itself (the fonts to one taker only), and the controllers start once the first frame
// is up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/modules.h"
#include "look/compositor.h"
#include "sdl/game.h"

namespace cubi {
namespace {

TEST(EarlyStart, GivesTheFontsAndIconTheGameWouldMake) {
  StbText direct;
  std::string error;
  ASSERT_TRUE(direct.open(font_folder(default_font_dir()), error)) << error;
  Compositor comp(game_registry(), direct);

  EarlyStart early;
  StbText fonts;
  ASSERT_TRUE(early.take_fonts(fonts, error)) << error;
  for (bool bold : {false, true}) {
    Canvas a = fonts.line("Cubimora 1234 ÄÉß", 22, bold, 0xFFE0C040);
    Canvas b = direct.line("Cubimora 1234 ÄÉß", 22, bold, 0xFFE0C040);
    ASSERT_GT(a.w(), 0);
    EXPECT_EQ(a.w(), b.w());
    EXPECT_EQ(a.h(), b.h());
    EXPECT_TRUE(a.pixels() == b.pixels()) << "bold " << bold;
  }
  Canvas icon = early.take_icon();
  Canvas want = comp.painter().app_icon(kIconSize);
  ASSERT_EQ(icon.w(), kIconSize);
  EXPECT_EQ(icon.h(), want.h());
  EXPECT_TRUE(icon.pixels() == want.pixels());

  // Handed over once: a second taker gets an error, not a second copy or a crash.
  StbText again;
  error.clear();
  EXPECT_FALSE(early.take_fonts(again, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(again.is_open());
}

TEST(EarlyStart, ControllersStartOnceTheFirstFrameIsUp) {
  std::string error;
  if (!init_sdl(error)) GTEST_SKIP() << error;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EarlyStart early;
  GameConfig cfg;
  cfg.script = true;
  cfg.early = &early;
  cfg.save_dir = (std::filesystem::temp_directory_path() /
                  ("cubimora-early-start-" + std::to_string(::getpid())))
                     .string();
  cfg.remove_save_dir = true;
  {
    std::unique_ptr<Game> g = Game::create(cfg, error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    g->world().step({});
    g->after_frame();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
  quit_sdl();
}

}  // namespace
}  // namespace cubi
