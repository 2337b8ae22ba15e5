// The generated art with the desktop's fonts: every sprite of the game gets a visible picture
// in every frame, and every character of the keyboard has a glyph.
#include "look/art.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/modules.h"
#include "sdl/text.h"

namespace cubi {
namespace {

int visible_pixels(const Canvas& c) {
  int n = 0;
  for (Argb p : c.pixels()) n += ch_a(p) > 40;
  return n;
}

class Fonted : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    std::string error;
    ASSERT_TRUE(fonts_.open(CUBIMORA_FONT_DIR, error)) << error;
  }
  void TearDown() override {}
  Fonts fonts_;
};

TEST_F(Fonted, EverySpriteOfTheGameIsVisibleInEveryFrame) {
  const Registry& reg = game_registry();
  ArtPainter painter(
      [&](const std::string& t, int px, bool bold, Argb c) { return fonts_.line(t, px, bold, c); });
  ASSERT_GT(reg.sprite_count(), 40u);
  for (size_t i = 0; i < reg.sprite_count(); ++i) {
    const SpriteDef& d = reg.sprite_def(SpriteId(i));
    std::vector<Canvas> frames = painter.paint(d.name, d.w, d.h, d.frames);
    ASSERT_EQ(int(frames.size()), std::max(1, d.frames)) << d.name;
    ArtRule r = sprite_art(d.name);
    for (size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(frames[f].w(), d.w) << d.name;
      EXPECT_EQ(frames[f].h(), d.h) << d.name;
      // A broken breakable block is a few fragments, a closed eye a line, a gauge's fill
      // as long as its value; everything else fills a good part of its box.
      bool thin = r.kind == ArtKind::Breakable || r.kind == ArtKind::Separator ||
                  r.kind == ArtKind::Eye || r.kind == ArtKind::Gauge;
      int need = thin ? 8 : d.w * d.h / 10;
      EXPECT_GE(visible_pixels(frames[f]), need) << d.name << " frame " << f;
    }
  }
}

TEST_F(Fonted, EveryKeyboardCharacterHasAGlyph) {
  // The letters, digits and both symbol sets of the name-entry keyboard.
  const char32_t* sets[] = {U"qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM",
                            U"1234567890@$%&*-+()!\"':;/?,. ",
                            U"~`|\u2022\u221a\u03c0\u00f7\u00d7{}\u00a3\u00a2\u20ac\u00b0^_=[]"
                            U"\u2122\u00ae\u00a9\u00b6\\<>"};
  for (Font f : {Font::Small, Font::Normal, Font::Large, Font::Title})
    for (const char32_t* s : sets)
      for (const char32_t* p = s; *p; ++p)
        EXPECT_TRUE(TTF_GlyphIsProvided32(fonts_.ui(f), Uint32(*p)))
            << "U+" << std::hex << unsigned(*p);
}

TEST_F(Fonted, TextsAreRenderedOnceAndStaleOnesDropped) {
  Images images;
  {
    TextCache cache(fonts_, images);
    for (int frame = 0; frame < 5; ++frame) {
      ASSERT_TRUE(cache.get("Score", Font::Normal, HAlign::Left));
      ASSERT_TRUE(cache.get("Level 3", Font::Large, HAlign::Center));
      cache.end_frame();
    }
    EXPECT_EQ(cache.renders(), 2u);
    EXPECT_EQ(cache.get("", Font::Normal, HAlign::Left), nullptr);
    // A counter that changes every frame does not pile up pictures.
    for (int frame = 0; frame < 1000; ++frame) {
      cache.get(std::to_string(frame), Font::Normal, HAlign::Left);
      cache.end_frame();
    }
    EXPECT_LE(cache.size(), TextCache::kKeepFrames + 40);
    // Two lines are one picture, taller than one line.
    const TextCache::Entry* one = cache.get("a", Font::Normal, HAlign::Center);
    int h1 = one->h;
    const TextCache::Entry* two = cache.get("a\nb", Font::Normal, HAlign::Center);
    ASSERT_TRUE(two);
    EXPECT_GT(two->h, h1 * 3 / 2);
  }
}

}  // namespace
}  // namespace cubi

namespace cubi {
namespace {

TEST(Fonts, AMissingFontIsAClearErrorNotACrash) {
  ASSERT_EQ(TTF_Init(), 0);
  Fonts f;
  std::string error;
  EXPECT_FALSE(f.open("/nonexistent/fonts", error));
  EXPECT_NE(error.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
}  // namespace cubi
