// Texts drawn by stb_truetype: UTF-8 decoding, line layout with kerning, glyph coverage.
#include "look/stb_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#ifndef CUBIMORA_FONT_DIR
// Applies when the build sets no folder. It carries no trailing slash, because font_folder adds
// one before the file name.
#define CUBIMORA_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace cubi {

std::string default_font_dir() {
  return CUBIMORA_FONT_DIR;
}

// Nothing is read until the returned loader is called. It holds its own copy of dir, so the
// caller's string may go away first.
FontLoader font_folder(const std::string& dir) {
  return [dir](bool bold, std::vector<unsigned char>& bytes, std::string& error) {
    const std::string path = dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    // Read straight into place, the file's size (and a byte more, to meet its end) at once:
    // a character at a time, the two faces took 5-8 ms of the game's start, now 0.3 ms.
    std::error_code ec;
    // With an error code a missing file does not throw here; it shows up as a failed stream below.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // If the size is unknown, reading starts with a 64 KiB buffer.
    bytes.assign(ec ? size_t(1) << 16 : size_t(size) + 1, 0);
    size_t got = 0;
    while (in) {
      // Needed when the size was unknown or the file has grown. The buffer holds at least one
      // byte, so doubling always enlarges it.
      if (got == bytes.size()) bytes.resize(2 * got);
      in.read(reinterpret_cast<char*>(bytes.data() + got), std::streamsize(bytes.size() - got));
      got += size_t(in.gcount());
    }
    bytes.resize(got);
    // A missing or empty file leaves no bytes; a read that broke off midway leaves bytes but no
    // end-of-file mark. Both are refused, so half a font is not passed on.
    if (bytes.empty() || !in.eof()) {
      error = "cannot read the font " + path + " (install the package fonts-dejavu-core)";
      return false;
    }
    return true;
  };
}

// One loaded font. info keeps pointers into bytes, so bytes must not be changed or freed while
// info is in use.
struct StbText::Face {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, gap = 0;  // font units
  float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, float(px)); }
  int ascent_px(int px) const { return int(std::ceil(ascent * scale(px))); }
  // descent is normally negative, so subtracting it adds the part below the baseline. With 1900,
  // -483 and a scale of 1/128, the height is 2383/128 = 18.6, rounded up to 19, and the baseline
  // lies at 15.
  int height_px(int px) const { return int(std::ceil((ascent - descent) * scale(px))); }
  int skip_px(int px) const { return int(std::ceil((ascent - descent + gap) * scale(px))); }
};

// Defaulted here and not in the header, because unique_ptr needs the complete Face to destroy it.
StbText::StbText() = default;
StbText::~StbText() = default;
StbText::StbText(StbText&&) noexcept = default;
StbText& StbText::operator=(StbText&&) noexcept = default;

// Loads regular into slot 0, then bold into slot 1. A slot is replaced only once its font has
// parsed, so a failure on bold leaves the new regular face in place.
bool StbText::open(const FontLoader& load, std::string& error) {
  for (bool bold : {false, true}) {
    auto f = std::make_unique<Face>();
    // An empty std::function would throw when called, so it is tested first.
    if (!load || !load(bold, f->bytes, error)) {
      if (!load) error = "no font loader";
      return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(f->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->bytes.data(), offset)) {
      error = std::string("the ") + (bold ? "bold" : "regular") + " font is not a TrueType font";
      return false;
    }
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->gap);
    faces_[bold] = std::move(f);
  }
  return true;
}

bool StbText::is_open() const {
  return faces_[0] && faces_[1];
}

// Glyph index 0 is the font's missing-glyph box.
bool StbText::has_glyph(char32_t c, bool bold) const {
  const Face* f = faces_[bold].get();
  return f && stbtt_FindGlyphIndex(&f->info, int(c)) != 0;
}

// Clamps px as line() does, so the measure matches the drawn canvas: a px of 2 counts as 4 in
// both.
int StbText::line_height(int px, bool bold) const {
  const Face* f = faces_[bold].get();
  return f ? f->height_px(std::clamp(px, 4, 200)) : 0;
}

int StbText::line_skip(int px, bool bold) const {
  const Face* f = faces_[bold].get();
  return f ? f->skip_px(std::clamp(px, 4, 200)) : 0;
}

std::u32string decode_utf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an
    // impossible lead.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool ok = len > 0 && i + size_t(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + size_t(k)] & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are as broken as a cut sequence.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a good character after a broken lead survives: E2 41 reads as
      // U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

namespace {

// One line laid out: where each glyph's coverage goes, and the line's size.
struct Placed {
  int glyph, x, y;  // x, y: the glyph bitmap's top-left, relative to the pen start/baseline
};

// min_x is zero or negative, when ink hangs left of the pen start; max_x covers both ink and pen.
struct Layout {
  std::vector<Placed> glyphs;
  int min_x = 0, max_x = 0;
};

}  // namespace

// Glyph pen positions are whole pixels, as a hinting renderer places them, so the same text
// looks the same wherever it is drawn.
static Layout lay_out(const stbtt_fontinfo& info, float scale, const std::u32string& text) {
  Layout l;
  int pen = 0, prev = 0;
  for (char32_t c : text) {
    int g = stbtt_FindGlyphIndex(&info, int(c));
    if (prev) pen += int(std::lround(stbtt_GetGlyphKernAdvance(&info, prev, g) * scale));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, g, &advance, &lsb);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
    // A space has an empty box: it moves the pen but is not stored, so draw_line gets no
    // zero-sized bitmap.
    if (x1 > x0 && y1 > y0) {
      l.glyphs.push_back({g, pen + x0, y0});
      l.min_x = std::min(l.min_x, pen + x0);
      l.max_x = std::max(l.max_x, pen + x1);
    }
    pen += int(std::lround(advance * scale));
    prev = g;
  }
  // Trailing spaces count towards the width.
  l.max_x = std::max(l.max_x, pen);
  return l;
}

// Draws the laid-out line's coverage into `alpha` (w wide) with its pen start at (ox, base).
static void draw_line(const stbtt_fontinfo& info, float scale, const Layout& l, int ox, int base,
                      std::vector<unsigned char>& alpha, int w, int h) {
  std::vector<unsigned char> bmp;
  for (const Placed& p : l.glyphs) {
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, p.glyph, scale, scale, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    bmp.assign(size_t(gw) * size_t(gh), 0);
    stbtt_MakeGlyphBitmap(&info, bmp.data(), gw, gh, gw, scale, scale, p.glyph);
    for (int y = 0; y < gh; ++y) {
      int ty = base + p.y + y;
      if (ty < 0 || ty >= h) continue;
      for (int x = 0; x < gw; ++x) {
        int tx = ox + p.x + x;
        if (tx < 0 || tx >= w) continue;
        unsigned char& d = alpha[size_t(ty) * size_t(w) + size_t(tx)];
        // Keeps the stronger coverage where neighbouring boxes overlap; a plain store would let
        // one glyph's empty corner erase the other's ink.
        d = std::max(d, bmp[size_t(y) * size_t(gw) + size_t(x)]);
      }
    }
  }
}

// Coverage scales the colour's own alpha: 128 under an alpha of 128 gives 64. Empty pixels keep
// the colour with alpha 0.
static Canvas colour_in(const std::vector<unsigned char>& alpha, int w, int h, Argb colour) {
  Canvas out(w, h, with_alpha(colour, 0));
  for (size_t i = 0; i < alpha.size(); ++i)
    if (alpha[i]) out.pixels()[i] = with_alpha(colour, alpha[i] * ch_a(colour) / 255);
  return out;
}

Canvas StbText::line(const std::string& text, int px, bool bold, Argb colour) {
  const Face* f = faces_[bold].get();
  if (!f || text.empty()) return Canvas();
  px = std::clamp(px, 4, 200);
  const float scale = f->scale(px);
  Layout l = lay_out(f->info, scale, decode_utf8(text));
  const int w = std::max(1, l.max_x - l.min_x), h = f->height_px(px);
  std::vector<unsigned char> alpha(size_t(w) * size_t(h), 0);
  // Starting the pen at -min_x puts the leftmost ink in column 0.
  draw_line(f->info, scale, l, -l.min_x, f->ascent_px(px), alpha, w, h);
  return colour_in(alpha, w, h, colour);
}

Canvas StbText::lines(const std::string& text, int px, bool bold, HAlign align) {
  const Face* f = faces_[bold].get();
  if (!f || text.empty()) return Canvas();
  px = std::clamp(px, 4, 200);
  const float scale = f->scale(px);
  std::vector<Layout> rows;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    // On the last row end is npos, and substr cuts the oversized count to the rest. A trailing
    // newline yields one more, empty row.
    rows.push_back(lay_out(f->info, scale, decode_utf8(text.substr(start, end - start))));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int w = 1;
  for (const Layout& l : rows) w = std::max(w, l.max_x - l.min_x);
  const int skip = f->skip_px(px);
  // Three rows take two skips plus one height, so no gap follows the last.
  const int h = skip * int(rows.size() - 1) + f->height_px(px);
  std::vector<unsigned char> alpha(size_t(w) * size_t(h), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Layout& l = rows[i];
    int lw = l.max_x - l.min_x;
    int ox = align == HAlign::Center ? (w - lw) / 2 : align == HAlign::Right ? w - lw : 0;
    draw_line(f->info, scale, l, ox - l.min_x, f->ascent_px(px) + skip * int(i), alpha, w, h);
  }
  return colour_in(alpha, w, h, 0xFFFFFFFF);
}

}  // namespace cubi
