// The generated art: the sprite table gives every sprite of the game its painter, the looks
// of the colours stay apart without colour vision, backdrops tile, particles come and go.
#include "look/art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/modules.h"
#include "look/particles.h"
#include "state/colours.h"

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
    ArtRule r = sprite_art(c.name);
    EXPECT_EQ(r.kind, ArtKind::Block) << c.name;
    EXPECT_EQ(r.colour, c.colour) << c.name;
    EXPECT_EQ(r.look, c.look) << c.name;
    EXPECT_EQ(r.cracked, c.cracked) << c.name;
  }
}

TEST(Art, OtherNamesGetTheirStyleAndLabel) {
  struct Case {
    const char* name;
    ArtKind kind;
    const char* label;  // nullptr: not checked
  } cases[] = {
      {"spr_btn_play", ArtKind::Button, "Play"},
      {"spr_btn_highscoreback", ArtKind::Button, "Back"},
      {"spr_btn_menu_exit_to_menu", ArtKind::Button, "Exit to Menu"},
      {"sprCus_level", ArtKind::Button, nullptr},
      {"spr_btn_difficulty_level", ArtKind::Difficulty, nullptr},
      {"spr_anyblock_bonus", ArtKind::AnyBlock, nullptr},
      {"sprbreakable_block", ArtKind::Breakable, nullptr},
      {"spr_dud_block", ArtKind::Dud, nullptr},
      {"spr_endblock", ArtKind::EndBlock, nullptr},
      {"spr_lamp_green_on", ArtKind::Lamp, nullptr},
      {"sprVelmoeye", ArtKind::Eye, nullptr},
      {"spr_title_C", ArtKind::Title, nullptr},
      {"spr_hud_bar", ArtKind::HudBar, nullptr},
      {"spr_winner", ArtKind::Banner, nullptr},
      {"spr_key_caps", ArtKind::Key, nullptr},
      {"spr_hint", ArtKind::Bubble, nullptr},
      {"spr_sens_gauge_fill", ArtKind::Gauge, nullptr},
      {"spr_btn_arrow_left", ArtKind::Arrow, nullptr},
      // A name without a row: the generic panel, labelled with the name's words.
      {"spr_something_new", ArtKind::Generic, "Something new"},
  };
  for (const Case& c : cases) {
    ArtRule r = sprite_art(c.name);
    EXPECT_EQ(int(r.kind), int(c.kind)) << c.name;
    if (c.label) {
      EXPECT_EQ(r.label, c.label) << c.name;
    }
  }
  EXPECT_EQ(sprite_art("spr_title_C").letter, 'C');
  EXPECT_EQ(sprite_art("spr_btn_arrow_left").dir, 180);
  EXPECT_FALSE(sprite_art("spr_lamp_red_off").on);
  // Only the exact name has the row: neither a part of it nor another case.
  for (const char* near : {"spr_btn_pla", "SPR_BTN_PLAY", "spr_btn_play "}) {
    bool known = true;
    EXPECT_EQ(int(sprite_art(near, &known).kind), int(ArtKind::Generic)) << near;
    EXPECT_FALSE(known) << near;
  }
}

// Every sprite the game declares has its own row, and the table has no row for a sprite the
// game does not declare (a renamed sprite would otherwise quietly turn into a plain panel).
TEST(Art, EverySpriteOfTheRegistryHasARowAndEveryRowASprite) {
  const Registry& reg = game_registry();
  ASSERT_GT(reg.sprite_count(), 40u);
  std::set<std::string> declared;
  for (size_t i = 0; i < reg.sprite_count(); ++i) {
    const std::string& name = reg.sprite_def(SpriteId(i)).name;
    declared.insert(name);
    bool known = false;
    sprite_art(name, &known);
    EXPECT_TRUE(known) << name << " has no row in the sprite table";
  }
  std::set<std::string> rows;
  for (std::string_view n : sprite_art_names()) {
    EXPECT_TRUE(rows.insert(std::string(n)).second) << n << " has two rows";
    EXPECT_TRUE(declared.count(std::string(n))) << n << " is not a sprite of the game";
  }
}

// The colour table is the one list of the six colours: the game declares each colour's kinds
// and sprites, the sprite table paints each look in that colour, and the art's face colour
// is the table's.
TEST(Art, TheColourTableAndTheSpriteTableAgree) {
  const Registry& reg = game_registry();
  for (int c = 0; c < kBlockColourCount; ++c) {
    const BlockColour& b = kBlockColours[c];
    EXPECT_NE(reg.find_kind(b.kind), kNoKind) << b.kind;
    EXPECT_NE(reg.find_kind(b.cracked_kind), kNoKind) << b.cracked_kind;
    EXPECT_NE(reg.find_kind(b.changer_kind), kNoKind) << b.changer_kind;
    for (int l = 0; l < 3; ++l) {
      for (bool cracked : {false, true}) {
        const char* name = cracked ? b.cracked_looks[l] : b.looks[l];
        EXPECT_NE(reg.find_sprite(name), kNoSprite) << name;
        ArtRule r = sprite_art(name);
        EXPECT_EQ(int(r.kind), int(ArtKind::Block)) << name;
        EXPECT_EQ(r.colour, c) << name;
        EXPECT_EQ(r.look, l) << name;
        EXPECT_EQ(r.cracked, cracked) << name;
      }
      EXPECT_EQ(ArtPainter::block_colour(c, l) & 0xFFFFFF, l == 2 ? b.face_look2 : b.face);
    }
  }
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

}  // namespace
}  // namespace cubi
