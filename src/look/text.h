// Texts as pictures: the rasteriser interface every front end shares, the sizes of the four
// fonts the game draws in, and the cache of rendered texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "look/canvas.h"
#include "look/frame.h"
#include "runtime/types.h"

namespace cubi {

// Draws texts into canvases, bold or regular, at `px` pixels to the em.
class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  // One line in `colour` (straight alpha, the canvas as large as the ink and line need);
  // empty when there is nothing to draw.
  virtual Canvas line(const std::string& text, int px, bool bold, Argb colour) = 0;
  // Lines split at '\n', each placed by `align` within the widest, in white.
  virtual Canvas lines(const std::string& text, int px, bool bold, HAlign align) = 0;
};

// The four fonts the game draws its texts in.
int ui_font_px(Font f);
bool ui_font_bold(Font f);

// Rendered texts as white pictures, tinted when drawn, so each (text, font) is rendered once
// however its colour changes. Texts unused for a while are dropped, so a running counter
// does not pile up pictures.
class TextCache {
 public:
  TextCache(TextRasteriser& r, Images& images) : r_(r), images_(images) {}
  ~TextCache() { clear(); }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Entry {
    std::unique_ptr<Image> image;
    int w = 0, h = 0;  // in device pixels (detail times the logical size)
    uint64_t used = 0;
  };
  // nullptr for an empty text or one the font cannot render.
  const Entry* get(const std::string& text, Font f, HAlign align);
  void end_frame();  // ages entries and drops the stale ones
  void clear();
  // Texts rendered k times as large as their logical size (for a large window).
  void set_detail(int k) {
    if (k != detail_) clear();
    detail_ = k;
  }
  int detail() const { return detail_; }
  size_t size() const { return map_.size(); }
  uint64_t renders() const { return renders_; }

  static constexpr uint64_t kKeepFrames = 90;
  static constexpr size_t kMaxEntries = 600;

 private:
  TextRasteriser& r_;
  Images& images_;
  std::unordered_map<std::string, Entry> map_;
  uint64_t frame_ = 0;
  uint64_t renders_ = 0;
  int detail_ = 1;
};

}  // namespace cubi
