/*
 * Paints the registry's sprites onto one sheet and saves it as a BMP, printing each one's size,
 * frame count, kind and label on the way. A first pass fixes cell positions, which gives the
 * sheet's height; a second classifies, paints and captions each sprite.
 */
#include "sdl/art_sheet.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "game/modules.h"
#include "sdl/art.h"
#include "sdl/text.h"

namespace cubi {

// The table is indexed by the enum's value, so it must keep ArtKind's order and gain an entry with
// each new kind.
static const char* kind_name(ArtKind k) {
  static const char* names[] = {
      "block",  "anyblock", "breakable",  "dud",    "endblock",  "gameover", "button", "lamp",
      "eye",    "title",    "hudbar",     "icon",   "arrow",     "panel",    "banner", "key",
      "bubble", "gauge",    "difficulty", "marker", "separator", "generic"};
  return names[int(k)];
}

// Returns 0 on success, 1 if the picture can't be written, 2 if the fonts don't open.
int write_art_sheet(const std::string& path) {
  Fonts fonts;
  std::string error;
  if (!fonts.open(CUBIMORA_FONT_DIR, error)) {
    std::fprintf(stderr, "cubimora: %s\n", error.c_str());
    return 2;
  }
  // Captures fonts by reference, so fonts must outlive the painter.
  ArtPainter painter([&](const std::string& t, int px, bool bold, Argb c) {
    return fonts.render(t, px, bold, c);
  });
  const Registry& reg = game_registry();
  const int sheet_w = 1600, pad = 6, max_frames = 10;
  // Lay out first, then paint.
  struct Cell {
    SpriteId id;
    int x, y;
  };
  std::vector<Cell> cells;
  // The extra 14 pixels leave room for the first row's names, drawn 13 above each cell.
  int x = pad, y = pad + 14, row_h = 0;
  for (size_t i = 0; i < reg.sprite_count(); ++i) {
    const SpriteDef& d = reg.sprite_def(SpriteId(i));
    int shown = std::min(d.frames, max_frames);
    int w = std::max(shown * (std::min(d.w, 320) + 2), 90), h = std::min(d.h, 320) + 14;
    if (x + w > sheet_w) {
      x = pad;
      y += row_h + pad;
      row_h = 0;
    }
    cells.push_back({SpriteId(i), x, y});
    x += w + pad;
    row_h = std::max(row_h, h);
  }
  Canvas sheet(sheet_w, y + row_h + pad, opaque(0x505860));
  for (const Cell& c : cells) {
    const SpriteDef& d = reg.sprite_def(c.id);
    ArtRule r = classify_sprite(d.name, d.w, d.h, d.frames);
    std::printf("%-32s %4d x %-4d %3d frames  %s%s%s\n", d.name.c_str(), d.w, d.h, d.frames,
                kind_name(r.kind), r.label.empty() ? "" : "  label: ", r.label.c_str());
    auto frames = painter.paint(r, d.w, d.h, d.frames);
    int shown = std::min(int(frames.size()), max_frames);
    for (int f = 0; f < shown; ++f) {
      // Longer animations are sampled evenly: with 25 frames, f = 3 shows frame 7 and f = 9 shows
      // frame 22.
      int fi = int(frames.size()) <= max_frames ? f : f * int(frames.size()) / max_frames;
      const Canvas& fr = frames[size_t(fi)];
      sheet.draw(fr, c.x + f * (std::min(d.w, 320) + 2), c.y);
    }
    Canvas name = fonts.render(d.name, 10, false, opaque(0xFFFFFF));
    sheet.draw(name, c.x, c.y - 13);
  }
  // The surface borrows the sheet's pixels without copying, so sheet must stay alive until it is
  // freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(sheet.pixels().data(), sheet.w(), sheet.h(),
                                                      32, sheet.w() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s || SDL_SaveBMP(s, path.c_str()) != 0) {
    std::fprintf(stderr, "cubimora: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return 1;
  }
  SDL_FreeSurface(s);
  return 0;
}

}  // namespace cubi
