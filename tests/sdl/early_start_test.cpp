// The start-up work begun before SDL starts: its fonts and icon are the ones the game would
// otherwise make itself, and the fonts go to one taker only.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cubi
