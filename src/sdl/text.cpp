#include "sdl/text.h"

#include <cstdio>
#include <vector>

namespace cubi {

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
  for (Font f : {Font::Small, Font::Normal, Font::Large, Font::Title}) {
    if (!ui(f)) {
      error = std::string("cannot open the font: ") + TTF_GetError();
      return false;
    }
  }
  return true;
}

int Fonts::ui_size(Font f) {
  switch (f) {
    case Font::Small: return 12;
    case Font::Normal: return 16;
    case Font::Large: return 18;
    case Font::Title: return 28;
  }
  return 16;
}

bool Fonts::ui_bold(Font f) {
  return f == Font::Large || f == Font::Title;
}

TTF_Font* Fonts::ui(Font f) {
  return sized(ui_size(f), ui_bold(f));
}

TTF_Font* Fonts::sized(int px, bool bold) {
  if (px < 4) px = 4;
  if (px > 200) px = 200;
  auto key = std::make_pair(px, bold);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), px);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  open_[key] = f;
  return f;
}

Canvas Fonts::render(const std::string& text, int px, bool bold, Argb colour) {
  TTF_Font* f = sized(px, bold);
  if (!f || text.empty()) return Canvas();
  SDL_Color c{Uint8(ch_r(colour)), Uint8(ch_g(colour)), Uint8(ch_b(colour)), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
  if (!s) return Canvas();
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!conv) return Canvas();
  Canvas out(conv->w, conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                        size_t(y) * size_t(conv->pitch));
    for (int x = 0; x < conv->w; ++x) {
      Argb p = row[x];
      out.pixels()[size_t(y) * size_t(conv->w) + size_t(x)] =
          with_alpha(colour, ch_a(p) * ch_a(colour) / 255);
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

const TextCache::Entry* TextCache::get(const std::string& text, Font f, HAlign align) {
  if (text.empty()) return nullptr;
  bool multi = text.find('\n') != std::string::npos;
  std::string key;
  key.reserve(text.size() + 2);
  key += char('0' + int(f));
  key += multi ? char('0' + int(align)) : '-';
  key += text;
  auto it = map_.find(key);
  if (it != map_.end()) {
    it->second.used = frame_;
    return it->second.tex ? &it->second : nullptr;
  }
  Entry e;
  e.used = frame_;
  TTF_Font* font = fonts_.sized(Fonts::ui_size(f) * detail_, Fonts::ui_bold(f));
  if (font) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s;
    if (multi) {
      TTF_SetFontWrappedAlign(font, align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                    : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
      s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    } else {
      s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    if (s) {
      e.tex = SDL_CreateTextureFromSurface(r_, s);
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (e.tex) SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
      ++renders_;
    }
  }
  auto& slot = map_[key] = e;
  return slot.tex ? &slot : nullptr;
}

void TextCache::end_frame() {
  ++frame_;
  if (frame_ % 30 != 0 && map_.size() < kMaxEntries) return;
  uint64_t keep = map_.size() >= kMaxEntries ? 2 : kKeepFrames;
  for (auto it = map_.begin(); it != map_.end();) {
    if (frame_ - it->second.used > keep) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = map_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::clear() {
  for (auto& [k, e] : map_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  map_.clear();
}

}  // namespace cubi
