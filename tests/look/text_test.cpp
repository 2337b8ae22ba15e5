// Texts by stb_truetype: the fonts load through a loader, every character the game types has
// a glyph, lines lay out as a text renderer should, broken UTF-8 is read safely, rendered
// texts are cached, and every sprite's art (labels included) is visible in every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/modules.h"
#include "look/art.h"
#include "look/stb_text.h"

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
    std::string error;
    ASSERT_TRUE(fonts_.open(font_folder(default_font_dir()), error)) << error;
  }
  StbText fonts_;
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
  for (bool bold : {false, true})
    for (const char32_t* s : sets)
      for (const char32_t* p = s; *p; ++p)
        EXPECT_TRUE(fonts_.has_glyph(*p, bold)) << "U+" << std::hex << unsigned(*p);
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

TEST(Utf8, DecodesAndReplacesEachBrokenByteOnce) {
  struct Case {
    const char* what;
    std::string in;
    std::u32string want;
  } cases[] = {
      {"plain", "Bo ,.", U"Bo ,."},
      {"two, three and four bytes", "\u00a3\u20ac\U0001F600", U"\u00a3\u20ac\U0001F600"},
      {"a cut sequence at the end", "a\xc3", U"a\uFFFD"},
      {"a lead byte without its follower", "\xe2\x82z", U"\uFFFD\uFFFDz"},
      {"a stray follower", "\x80x", U"\uFFFDx"},
      {"an overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"a surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past Unicode", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes that never start anything", "\xff\xfe", U"\uFFFD\uFFFD"},
      {"empty", "", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.in), c.want) << c.what;
}

// The columns of a canvas that hold ink.
std::pair<int, int> ink_columns(const Canvas& c, int y0, int y1) {
  int lo = c.w(), hi = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < c.w(); ++x)
      if (ch_a(c.at(x, y)) > 60) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

TEST_F(Fonted, LinesLayOutLikeText) {
  // One line is as tall as the font's line, whatever it says; longer texts are wider, bold
  // wider than regular, larger sizes larger.
  const int h16 = fonts_.line_height(16, false);
  EXPECT_GE(h16, 17);
  EXPECT_LE(h16, 21);
  for (const char* t : {"a", "Ag", "...", " ", "Welcome"})
    EXPECT_EQ(fonts_.line(t, 16, false, 0xFFFFFFFF).h(), h16) << t;
  Canvas a = fonts_.line("Play", 16, false, 0xFFFFFFFF);
  Canvas b = fonts_.line("Play again", 16, false, 0xFFFFFFFF);
  Canvas bold = fonts_.line("Play", 16, true, 0xFFFFFFFF);
  Canvas big = fonts_.line("Play", 28, false, 0xFFFFFFFF);
  EXPECT_GT(b.w(), a.w() * 2);
  EXPECT_GT(bold.w(), a.w());
  EXPECT_GT(big.w(), a.w() * 3 / 2);
  EXPECT_GT(big.h(), a.h() * 3 / 2);
  // The ink sits on the baseline: "g" reaches lower than "a".
  auto lowest = [](const Canvas& c) {
    int low = -1;
    for (int y = 0; y < c.h(); ++y)
      for (int x = 0; x < c.w(); ++x)
        if (ch_a(c.at(x, y)) > 60) low = y;
    return low;
  };
  EXPECT_GT(lowest(fonts_.line("g", 16, false, 0xFFFFFFFF)),
            lowest(fonts_.line("a", 16, false, 0xFFFFFFFF)) + 2);
  // The colour is the one asked for, its alpha scaled by the coverage.
  Canvas red = fonts_.line("I", 28, true, 0xFFE02A2A);
  bool solid = false;
  for (Argb p : red.pixels()) {
    if (ch_a(p)) {
      EXPECT_EQ(p & 0xFFFFFF, 0xE02A2Au);
    }
    solid |= ch_a(p) == 255;
  }
  EXPECT_TRUE(solid);
  // Nothing to draw for an empty text; broken UTF-8 still draws (replacement glyphs).
  EXPECT_EQ(fonts_.line("", 16, false, 0xFFFFFFFF).w(), 0);
  EXPECT_GT(fonts_.line("\xff\xfe broken UTF-8 \xc3", 16, false, 0xFFFFFFFF).w(), 40);
}

TEST_F(Fonted, SeveralLinesAlignWithinTheWidest) {
  const std::string text = "a much longer first line\nshort";
  Canvas left = fonts_.lines(text, 16, false, HAlign::Left);
  Canvas centre = fonts_.lines(text, 16, false, HAlign::Center);
  Canvas right = fonts_.lines(text, 16, false, HAlign::Right);
  ASSERT_EQ(left.w(), centre.w());
  ASSERT_EQ(left.w(), right.w());
  const int skip = fonts_.line_skip(16, false);
  EXPECT_EQ(left.h(), skip + fonts_.line_height(16, false));
  // The short second line: at the left edge, in the middle, at the right edge.
  auto [l0, l1] = ink_columns(left, skip, left.h());
  auto [c0, c1] = ink_columns(centre, skip, centre.h());
  auto [r0, r1] = ink_columns(right, skip, right.h());
  EXPECT_LE(l0, 2);
  EXPECT_NEAR((c0 + c1) / 2.0, centre.w() / 2.0, 3);
  EXPECT_GE(r1, right.w() - 3);
  EXPECT_LT(l1, c1);
  EXPECT_LT(c1, r1);
  // A blank line between two still takes its place.
  EXPECT_EQ(fonts_.lines("a\n\nb", 16, false, HAlign::Left).h(),
            2 * skip + fonts_.line_height(16, false));
}

// The browser gives the font's bytes from its site's files, not a folder: any loader serves.
TEST(Fonts, TheBytesMayComeFromAnywhere) {
  std::vector<unsigned char> regular, bold;
  std::string error;
  ASSERT_TRUE(font_folder(default_font_dir())(false, regular, error)) << error;
  ASSERT_TRUE(font_folder(default_font_dir())(true, bold, error)) << error;
  StbText t;
  ASSERT_TRUE(t.open(
      [&](bool b, std::vector<unsigned char>& out, std::string&) {
        out = b ? bold : regular;
        return true;
      },
      error))
      << error;
  EXPECT_GT(t.line("Cubimora", 18, true, 0xFFFFFFFF).w(), 50);
}

// A folder's loader hands over every byte of the file, however it falls across its reads, and
// a font that is a folder, not a file, is the same clear error as a missing one.
TEST(Fonts, AFolderHandsOverEveryByteOfItsFont) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cubimora-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "DejaVuSans-Bold.ttf");
  std::mt19937 rng(3);
  for (size_t size : {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200001)}) {
    std::string want(size, '\0');
    for (char& c : want) c = char(rng());
    std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << want;
    std::vector<unsigned char> got;
    std::string error;
    ASSERT_TRUE(font_folder(dir.string())(false, got, error)) << size << ": " << error;
    EXPECT_TRUE(std::string(got.begin(), got.end()) == want)
        << got.size() << " bytes read of " << size;
  }
  std::vector<unsigned char> got;
  std::string error;
  EXPECT_FALSE(font_folder(dir.string())(true, got, error));
  EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(Fonts, AMissingFontIsAClearErrorNotACrash) {
  StbText f;
  std::string error;
  EXPECT_FALSE(f.open(font_folder("/nonexistent/fonts"), error));
  EXPECT_NE(error.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.line("text", 16, false, 0xFFFFFFFF).w(), 0);
  // Bytes that are no font (a browser's download gone wrong) are an error too.
  StbText g;
  error.clear();
  EXPECT_FALSE(g.open(
      [](bool, std::vector<unsigned char>& b, std::string&) {
        b.assign(4096, 0x41);
        return true;
      },
      error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
}

}  // namespace
}  // namespace cubi
