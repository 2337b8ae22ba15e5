// Fonts (DejaVu Sans through SDL2_ttf) as the text rasteriser of the shared look.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "look/text.h"

namespace cubi {

class Fonts : public TextRasteriser {
 public:
  Fonts() = default;
  ~Fonts() override;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Opens the regular and bold faces from dir; false with a message naming the missing file.
  bool open(const std::string& dir, std::string& error);
  TTF_Font* ui(Font f);                // the four fonts the game draws its texts in
  TTF_Font* sized(int px, bool bold);  // any size, for the generated art

  Canvas line(const std::string& text, int px, bool bold, Argb colour) override;
  Canvas lines(const std::string& text, int px, bool bold, HAlign align) override;

 private:
  std::string regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> open_;
};

}  // namespace cubi
