// Texts drawn by SDL2_ttf for the shared look.
#include "sdl/text.h"

#include <cstdio>
#include <vector>

namespace cubi {

// The font handles belong to this object: pointers from ui() and sized() stay valid until it is
// destroyed, and callers must not close them.
Fonts::~Fonts() {
  if (!TTF_WasInit()) return;  // TTF_Quit already freed them
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
}

static bool readable(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

bool Fonts::open(const std::string& dir, std::string& error) {
  regular_ = dir + "/DejaVuSans.ttf";
  bold_ = dir + "/DejaVuSans-Bold.ttf";
  for (const std::string& p : {regular_, bold_}) {
    if (!readable(p)) {
      error = "cannot read the font " + p + " (install the package fonts-dejavu-core)";
      return false;
    }
  }
  // Opening the four sizes here makes a damaged font file fail at start-up, not later as empty
  // canvases; the handles stay in `open_` for ui() to find.
  for (Font f : {Font::Small, Font::Normal, Font::Large, Font::Title}) {
    if (!ui(f)) {
      error = std::string("cannot open the font: ") + TTF_GetError();
      return false;
    }
  }
  return true;
}

TTF_Font* Fonts::ui(Font f) {
  return sized(ui_font_px(f), ui_font_bold(f));
}

TTF_Font* Fonts::sized(int px, bool bold) {
  // Clamped before the key is made, so sizes 1 and 4 share one entry.
  if (px < 4) px = 4;
  if (px > 200) px = 200;
  auto key = std::make_pair(px, bold);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), px);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is remembered as null too, so asking for that size again gives null without
  // another try.
  open_[key] = f;
  return f;
}

// An SDL surface from SDL2_ttf to a canvas, each pixel's alpha scaled by `alpha`.
static Canvas to_canvas(SDL_Surface* s, Argb colour) {
  if (!s) return Canvas();
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  // Takes over `s`: freed before the check, so it is released even when the conversion fails.
  SDL_FreeSurface(s);
  if (!conv) return Canvas();
  Canvas out(conv->w, conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    // The pitch counts bytes and may exceed four per pixel, so each row is found by byte address.
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                        size_t(y) * size_t(conv->pitch));
    for (int x = 0; x < conv->w; ++x) {
      Argb p = row[x];
      // Only the coverage is taken from the glyph: coverage 128 with a colour alpha of 128 gives
      // 128 * 128 / 255 = 64.
      out.pixels()[size_t(y) * size_t(conv->w) + size_t(x)] =
          with_alpha(colour, ch_a(p) * ch_a(colour) / 255);
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

Canvas Fonts::line(const std::string& text, int px, bool bold, Argb colour) {
  TTF_Font* f = sized(px, bold);
  if (!f || text.empty()) return Canvas();
  // Opaque here, because to_canvas applies the colour's alpha and it must count once.
  SDL_Color c{Uint8(ch_r(colour)), Uint8(ch_g(colour)), Uint8(ch_b(colour)), 255};
  return to_canvas(TTF_RenderUTF8_Blended(f, text.c_str(), c), colour);
}

Canvas Fonts::lines(const std::string& text, int px, bool bold, HAlign align) {
  TTF_Font* f = sized(px, bold);
  if (!f || text.empty()) return Canvas();
  // The alignment stays set on the cached handle, which other calls share, so it is set before
  // each drawing.
  TTF_SetFontWrappedAlign(f, align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                             : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                      : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Color white{255, 255, 255, 255};
  // A wrap width of 0 breaks lines only at newlines.
  return to_canvas(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0), 0xFFFFFFFF);
}

}  // namespace cubi
