// The generated art: names map to the right styles, every sprite of the game gets a visible
// picture, and the looks of the colours stay apart without colour vision.
#include "sdl/art.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/modules.h"
#include "sdl/particles.h"
#include "sdl/text.h"

namespace cubi {
namespace {

TEST(Art, BlockNamesGiveColourLookAndCrack) {
  struct Case {
    const char* name;
    int colour, look;
    bool cracked;
  } cases[] = {
      {"spr_redblock", 0, 0, false},        {"sprredblock1", 0, 1, false},
      {"sprredblock2cracked", 0, 2, true},  {"sprredcracked", 0, 0, true},
      {"sprlightblueblock", 1, 0, false},   {"sprlightblue2", 1, 2, false},
      {"sprlightblue2Cracked", 1, 2, true}, {"sprlightblueblock1cracked", 1, 1, true},
      {"sprgreenblock2", 2, 2, false},      {"spryellow2cracked", 3, 2, true},
      {"sprorangeblock1", 4, 1, false},     {"sprorange2cracked", 4, 2, true},
      {"spr_blueblock", 5, 0, false},       {"sprblue2cracked", 5, 2, true},
      {"sprblueblock1cracked", 5, 1, true},
  };
  for (const Case& c : cases) {
    ArtRule r = classify_sprite(c.name, 32, 32, 2);
    EXPECT_EQ(r.kind, ArtKind::Block) << c.name;
    EXPECT_EQ(r.colour, c.colour) << c.name;
    EXPECT_EQ(r.look, c.look) << c.name;
    EXPECT_EQ(r.cracked, c.cracked) << c.name;
  }
}

TEST(Art, OtherNamesGetTheirStyleAndLabel) {
  struct Case {
    const char* name;
    int w, h, frames;
    ArtKind kind;
    const char* label;  // nullptr: not checked
  } cases[] = {
      {"spr_btn_play", 208, 48, 2, ArtKind::Button, "Play"},
      {"spr_play_button", 208, 48, 2, ArtKind::Button, "Play"},
      {"sprhighscoreback", 208, 48, 1, ArtKind::Button, "Back"},
      {"spr_btn_menu_exit_to_menu", 150, 40, 2, ArtKind::Button, "Exit to Menu"},
      {"sprCus_level", 208, 48, 2, ArtKind::Button, nullptr},
      {"spr_btn_difficulty_level", 208, 96, 8, ArtKind::Difficulty, nullptr},
      {"spr_anyblock_bonus", 32, 32, 8, ArtKind::AnyBlock, nullptr},
      {"sprbreakable_block", 32, 32, 5, ArtKind::Breakable, nullptr},
      {"spr_dud_block", 32, 32, 1, ArtKind::Dud, nullptr},
      {"spr_endblock", 32, 32, 1, ArtKind::EndBlock, nullptr},
      {"spr_lamp_green_on", 16, 16, 1, ArtKind::Lamp, nullptr},
      {"sprVelmoeye", 256, 256, 60, ArtKind::Eye, nullptr},
      {"spr_title_C", 44, 44, 1, ArtKind::Title, nullptr},
      {"spr_hud_bar", 416, 64, 1, ArtKind::HudBar, nullptr},
      {"spr_winner", 288, 96, 1, ArtKind::Banner, nullptr},
      {"spr_key_caps", 24, 24, 2, ArtKind::Key, nullptr},
      {"spr_hint", 45, 91, 1, ArtKind::Bubble, nullptr},
      {"spr_sens_gauge_fill", 320, 24, 74, ArtKind::Gauge, nullptr},
      {"sprpageleft", 96, 48, 1, ArtKind::Arrow, nullptr},
      {"spr_something_new", 50, 50, 1, ArtKind::Generic, "Something new"},
  };
  for (const Case& c : cases) {
    ArtRule r = classify_sprite(c.name, c.w, c.h, c.frames);
    EXPECT_EQ(int(r.kind), int(c.kind)) << c.name;
    if (c.label) {
      EXPECT_EQ(r.label, c.label) << c.name;
    }
  }
  EXPECT_EQ(classify_sprite("spr_title_C", 44, 44, 1).letter, 'C');
  EXPECT_EQ(classify_sprite("sprpageleft", 96, 48, 1).dir, 180);
}

int visible_pixels(const Canvas& c) {
  int n = 0;
  for (Argb p : c.pixels()) n += ch_a(p) > 40;
  return n;
}

double grey_distance(const Canvas& a, const Canvas& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i) {
    auto grey = [](Argb p) {
      return (0.3 * ch_r(p) + 0.59 * ch_g(p) + 0.11 * ch_b(p)) * ch_a(p) / 255.0;
    };
    sum += std::abs(grey(a.pixels()[i]) - grey(b.pixels()[i]));
  }
  return sum / double(a.pixels().size());
}

TEST(Art, ColoursAndLooksDifferEvenInGrey) {
  ArtPainter painter(nullptr);
  std::vector<Canvas> pics[6][3];
  for (int c = 0; c < 6; ++c)
    for (int l = 0; l < 3; ++l) {
      ArtRule r;
      r.kind = ArtKind::Block;
      r.colour = c;
      r.look = l;
      pics[c][l] = painter.paint(r, 32, 32, 2);
    }
  // In one look, any two colours differ by their pattern, not only their hue.
  for (int l = 0; l < 3; ++l)
    for (int a = 0; a < 6; ++a)
      for (int b = a + 1; b < 6; ++b)
        EXPECT_GT(grey_distance(pics[a][l][0], pics[b][l][0]), 6.0)
            << "look " << l << ": colours " << a << " and " << b;
  // The three looks of a colour are told apart too, and the hover frame stands out.
  for (int c = 0; c < 6; ++c) {
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b)
        EXPECT_GT(grey_distance(pics[c][a][0], pics[c][b][0]), 6.0)
            << "colour " << c << ": looks " << a << " and " << b;
      EXPECT_GT(grey_distance(pics[c][a][0], pics[c][a][1]), 6.0) << "hover " << c;
    }
  }
}

TEST(Art, BackdropsAreDistinctAndOverlaysTile) {
  ArtPainter painter(nullptr);
  std::set<Argb> corners;
  for (int l = 0; l < 4; ++l) corners.insert(painter.backdrop(l, 64, 96).at(0, 0));
  EXPECT_EQ(corners.size(), 4u);
  for (int l = 4; l < 8; ++l) {
    Canvas c = painter.backdrop(l, 64, 64);
    // The left and right edges meet without a seam (and the top and bottom).
    double seam = 0;
    for (int y = 0; y < 64; ++y) seam += std::abs(ch_a(c.at(0, y)) - ch_a(c.at(63, y)));
    for (int x = 0; x < 64; ++x) seam += std::abs(ch_a(c.at(x, 0)) - ch_a(c.at(x, 63)));
    EXPECT_LT(seam / 128, 12) << "overlay " << l;
    EXPECT_GT(visible_pixels(c), 0) << "overlay " << l;
  }
}

TEST(Particles, EveryEffectAppearsAndEnds) {
  for (int t = 0; t <= int(Fx::Flare); ++t)
    for (int s = 0; s <= int(FxSize::Large); ++s)
      for (bool above : {false, true}) {
        Particles p;
        p.create(Fx(t), FxSize(s), 100, 100, 0xFF8000, above);
        ASSERT_GT(p.size(), 0u) << fx_name(Fx(t));
        for (const Particle& q : p.list()) EXPECT_EQ(q.above, above);
        int frames = 0;
        while (p.size() > 0 && frames < 300) {
          p.step();
          ++frames;
        }
        EXPECT_EQ(p.size(), 0u) << fx_name(Fx(t)) << " lives on";
      }
  // Bigger sizes make bigger effects.
  Particles small, large;
  small.create(Fx::Firework, FxSize::Small, 0, 0, 0xFFFFFF, true);
  large.create(Fx::Firework, FxSize::Large, 0, 0, 0xFFFFFF, true);
  EXPECT_GT(large.size(), small.size());
  // A flood of effects stays bounded, and a new screen clears them.
  Particles flood;
  for (int i = 0; i < 2000; ++i) flood.create(Fx::Firework, FxSize::Large, 0, 0, 0xFFFFFF, true);
  EXPECT_LE(flood.size(), Particles::kMax);
  flood.clear();
  EXPECT_EQ(flood.size(), 0u);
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
  ArtPainter painter([&](const std::string& t, int px, bool bold, Argb c) {
    return fonts_.render(t, px, bold, c);
  });
  ASSERT_GT(reg.sprite_count(), 40u);
  for (size_t i = 0; i < reg.sprite_count(); ++i) {
    const SpriteDef& d = reg.sprite_def(SpriteId(i));
    std::vector<Canvas> frames = painter.paint(d.name, d.w, d.h, d.frames);
    ASSERT_EQ(int(frames.size()), std::max(1, d.frames)) << d.name;
    ArtRule r = classify_sprite(d.name, d.w, d.h, d.frames);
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
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(target);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(r);
  {
    TextCache cache(r, fonts_);
    for (int frame = 0; frame < 5; ++frame) {
      ASSERT_TRUE(cache.get("Score", Font::Normal, HAlign::Left));
      ASSERT_TRUE(cache.get("Level 3", Font::Large, HAlign::Center));
      cache.end_frame();
    }
    EXPECT_EQ(cache.renders(), 2u);
    EXPECT_EQ(cache.get("", Font::Normal, HAlign::Left), nullptr);
    // A counter that changes every frame does not pile up textures.
    for (int frame = 0; frame < 1000; ++frame) {
      cache.get(std::to_string(frame), Font::Normal, HAlign::Left);
      cache.end_frame();
    }
    EXPECT_LE(cache.size(), TextCache::kKeepFrames + 40);
    // Two lines are one texture, taller than one line.
    const TextCache::Entry* one = cache.get("a", Font::Normal, HAlign::Center);
    int h1 = one->h;
    const TextCache::Entry* two = cache.get("a\nb", Font::Normal, HAlign::Center);
    ASSERT_TRUE(two);
    EXPECT_GT(two->h, h1 * 3 / 2);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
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
