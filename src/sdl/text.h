// Fonts (DejaVu Sans through SDL2_ttf) and the cache of rendered texts.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "runtime/types.h"
#include "sdl/canvas.h"

namespace cubi {

class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Opens the regular and bold faces from dir; false with a message naming the missing file.
  bool open(const std::string& dir, std::string& error);
  TTF_Font* ui(Font f);                // the four fonts the game draws its texts in
  TTF_Font* sized(int px, bool bold);  // any size, for the generated art
  // A text as a canvas (for the art); empty when it cannot be rendered.
  Canvas render(const std::string& text, int px, bool bold, Argb colour);

  static int ui_size(Font f);
  static bool ui_bold(Font f);

 private:
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> open_;
};

// Rendered texts as white textures, tinted when drawn, so each (text, font) is rendered once
// however its colour changes. Texts unused for a while are dropped, so a running counter
// does not pile up textures.
class TextCache {
 public:
  TextCache(SDL_Renderer* r, Fonts& fonts) : r_(r), fonts_(fonts) {}
  ~TextCache() { clear(); }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Entry {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  // nullptr for an empty text or one the font cannot render.
  const Entry* get(const std::string& text, Font f, HAlign align);
  void end_frame();  // ages entries and drops the stale ones
  void clear();      // every texture (the renderer lost its textures)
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
  SDL_Renderer* r_;
  Fonts& fonts_;
  std::unordered_map<std::string, Entry> map_;
  uint64_t frame_ = 0;
  uint64_t renders_ = 0;
  int detail_ = 1;
};

}  // namespace cubi
