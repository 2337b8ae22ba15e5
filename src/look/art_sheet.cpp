// The contact sheet of every sprite's art: laid out in rows, each sprite under its name.
#include "look/art_sheet.h"

#include <algorithm>

#include "look/art.h"

namespace cubi {

// Builds one large picture of the registry's sprites and prints a line about each to the listing.
// A first pass places the cells in rows, because the height of the sheet must be known before its
// canvas is made; a second pass paints the frames and names at those places.
Canvas art_sheet(const Registry& reg, TextRasteriser& text, std::FILE* listing) {
  ArtPainter painter(
      [&](const std::string& t, int px, bool bold, Argb c) { return text.line(t, px, bold, c); });
  const int sheet_w = 1600, pad = 6, max_frames = 10;
  // Lay out first, then paint.
  struct Cell {
    SpriteId id;
    int x, y;
  };
  std::vector<Cell> cells;
  int x = pad, y = pad + 14, row_h = 0;
  for (size_t i = 0; i < reg.sprite_count(); ++i) {
    const SpriteDef& d = reg.sprite_def(SpriteId(i));
    int shown = std::min(d.frames, max_frames);
    int w = std::max(shown * (std::min(d.w, 320) + 2), 90), h = std::min(d.h, 320) + 14;
    // Starts a new row when the cell would not fit; one wider than the sheet still gets a row and
    // is cut off at the right.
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
    ArtRule r = sprite_art(d.name);
    std::fprintf(listing, "%-32s %4d x %-4d %3d frames  %s%s%s\n", d.name.c_str(), d.w, d.h,
                 d.frames, art_kind_name(r.kind),
                 r.label.empty() ? "" : "  label: ", r.label.c_str());
    auto frames = painter.paint(r, d.w, d.h, d.frames);
    int shown = std::min(int(frames.size()), max_frames);
    for (int f = 0; f < shown; ++f) {
      // Picks frames spread over a long animation: 25 frames show 0, 2, 5, 7 and so on up to 22.
      int fi = int(frames.size()) <= max_frames ? f : f * int(frames.size()) / max_frames;
      const Canvas& fr = frames[size_t(fi)];
      sheet.draw(fr, c.x + f * (std::min(d.w, 320) + 2), c.y);
    }
    Canvas name = text.line(d.name, 10, false, opaque(0xFFFFFF));
    sheet.draw(name, c.x, c.y - 13);
  }
  return sheet;
}

}  // namespace cubi
