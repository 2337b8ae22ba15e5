// The one text rasteriser of every front end: DejaVu Sans, regular and bold, drawn by
// stb_truetype. The font files' bytes come through a loader, so a desktop reads them from
// the system's font folder and a browser from the files of its site.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "look/text.h"

namespace cubi {

// Gives the bytes of the regular (bold false) or bold font file; false with a message.
using FontLoader =
    std::function<bool(bool bold, std::vector<unsigned char>& bytes, std::string& error)>;

// DejaVuSans.ttf and DejaVuSans-Bold.ttf from a folder; a missing file is an error naming
// it and the package that brings it.
FontLoader font_folder(const std::string& dir);
// The folder the desktop finds the fonts in (CUBIMORA_FONT_DIR at build time).
std::string default_font_dir();

class StbText : public TextRasteriser {
 public:
  StbText();
  ~StbText() override;
  StbText(const StbText&) = delete;
  StbText& operator=(const StbText&) = delete;
  // Opened on one thread, handed to another (the desktop opens them while SDL starts).
  StbText(StbText&&) noexcept;
  StbText& operator=(StbText&&) noexcept;

  // Loads both faces; false with the loader's message, or one saying the bytes are no font.
  bool open(const FontLoader& load, std::string& error);
  bool is_open() const;

  Canvas line(const std::string& text, int px, bool bold, Argb colour) override;
  Canvas lines(const std::string& text, int px, bool bold, HAlign align) override;

  // Does the face draw this character itself (not the missing-glyph box)?
  bool has_glyph(char32_t c, bool bold) const;
  // The pixel height of one line at `px`, and the distance from one line to the next.
  int line_height(int px, bool bold) const;
  int line_skip(int px, bool bold) const;

 private:
  struct Face;
  std::unique_ptr<Face> faces_[2];
};

// The code points of a UTF-8 text; a broken sequence reads as U+FFFD, one per bad byte.
std::u32string decode_utf8(const std::string& text);

}  // namespace cubi
