// Paints a sprite's frames: picks the painter of the sprite's kind, and the labels the
// painters write with the text painter they are given.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "look/art.h"

namespace cubi {

// Turns sprite names into words and labels, and turns rules into finished frames. A request by
// name is resolved by sprite_art to a rule, paint runs paint_frame once a frame, and paint_frame
// clamps its input and hands a fresh canvas to the painter of the rule's kind. Those painters come
// back here for text: label asks the text painter given to the object for a rendering, shrinks it
// to fit and adds a shadow.
std::string art_words(const std::string& name) {
  std::string o;
  char prev = 0;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '_' || c == '-' || c == ' ' || c == '.') {
      // Runs of separators give one space, and leading ones give none.
      if (!o.empty() && o.back() != ' ') o += ' ';
    } else {
      // A capital starts a new word only after a small letter or a digit: "sprPlayButton" becomes
      // "spr play button", while "HUDBar" stays one word, "hudbar".
      bool upper = std::isupper(u);
      if (upper && prev &&
          (std::islower(static_cast<unsigned char>(prev)) ||
           std::isdigit(static_cast<unsigned char>(prev))))
        if (!o.empty() && o.back() != ' ') o += ' ';
      o += char(std::tolower(u));
    }
    prev = c;
  }
  while (!o.empty() && o.back() == ' ') o.pop_back();
  return o;
}

std::string label_from_name(const std::string& name) {
  // The name's own words, without the sprite prefix and the word "button".
  std::string words = art_words(name);
  std::string out;
  size_t i = 0;
  while (i < words.size()) {
    size_t j = words.find(' ', i);
    if (j == std::string::npos) j = words.size();
    std::string w = words.substr(i, j - i);
    i = j + 1;
    // Prefixes are dropped only until a word has been kept, so an "s" later in the name survives.
    if (out.empty() && (w == "spr" || w == "obj" || w == "s")) continue;
    // Handles a prefix written without a break: "sprplay" gives "play".
    if (out.empty() && w.rfind("spr", 0) == 0 && w.size() > 3) w = w.substr(3);
    if (w == "button" || w == "btn" || w == "sprite" || w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  // Only the first letter is raised: "spr_new_game_btn" becomes "New game". A name made of nothing
  // but dropped words gives an empty label.
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// Kinds not listed answer false, so a new kind that needs a label has to be added here.
bool art_has_label(ArtKind k) {
  return k == ArtKind::Button || k == ArtKind::Title || k == ArtKind::Banner ||
         k == ArtKind::Block || k == ArtKind::Panel || k == ArtKind::Generic ||
         k == ArtKind::Difficulty;
}

const char* art_kind_name(ArtKind k) {
  // Indexed by the value of the kind, so the order and number of entries must match the enum; a
  // missing entry would shift names or read past the end.
  static const char* const names[] = {
      "block",  "anyblock", "breakable",  "dud",    "endblock",  "gameover", "button", "lamp",
      "eye",    "title",    "hudbar",     "icon",   "arrow",     "panel",    "banner", "key",
      "bubble", "gauge",    "difficulty", "marker", "separator", "generic"};
  return names[int(k)];
}

void ArtPainter::label(Canvas& c, const std::string& text, double cx, double cy, int px, bool bold,
                       Argb colour, double max_w) const {
  if (!text_ || text.empty()) return;
  Canvas t;
  // Tries smaller sizes until the text fits: 16, 14, 12, then one at a time down to 7. If even 7
  // is too wide, that rendering is used as it is. A px below 7 never reaches the text painter.
  for (int size = px; size >= 7; size = size > 12 ? size - 2 : size - 1) {
    t = text_(text, size, bold, colour);
    if (t.w() <= max_w) break;
  }
  if (t.w() == 0) return;
  int x = int(std::lround(cx - t.w() / 2.0)), y = int(std::lround(cy - t.h() / 2.0));
  // A soft shadow keeps light labels readable on any face.
  Canvas dark(t.w(), t.h());
  for (int yy = 0; yy < t.h(); ++yy)
    for (int xx = 0; xx < t.w(); ++xx)
      dark.pixels()[size_t(yy) * size_t(t.w()) + size_t(xx)] =
          with_alpha(0xFF000000, ch_a(t.at(xx, yy)) * 150 / 255);
  c.draw(dark, x + 1, y + 1);
  c.draw(t, x, y);
}

std::vector<Canvas> ArtPainter::paint(const std::string& name, int w, int h, int frames) const {
  return paint(sprite_art(name), w, h, frames);
}

std::vector<Canvas> ArtPainter::paint(const ArtRule& rule, int w, int h, int frames) const {
  // The result can hold fewer or more frames than asked for, from 1 to 256, so callers should go
  // by its size.
  frames = std::clamp(frames, 1, 256);
  std::vector<Canvas> out;
  out.reserve(size_t(frames));
  for (int f = 0; f < frames; ++f) out.push_back(paint_frame(rule, w, h, frames, f));
  return out;
}

Canvas ArtPainter::paint_frame(const ArtRule& rule, int w, int h, int frames, int f) const {
  // Works on a copy, so clearing the label of a bare rule leaves the caller's rule alone.
  ArtRule r = rule;
  if (r.bare) r.label.clear();
  w = std::clamp(w, 1, 2048);
  h = std::clamp(h, 1, 2048);
  frames = std::clamp(frames, 1, 256);
  // Needs frames clamped first; painters can then rely on at least one pixel, at least one frame
  // and an f inside the range.
  f = std::clamp(f, 0, frames - 1);
  Canvas c(w, h);
  switch (r.kind) {
    case ArtKind::Block: block(c, r, f); break;
    case ArtKind::AnyBlock: any_block(c, f, frames); break;
    case ArtKind::Breakable: breakable(c, f, frames); break;
    case ArtKind::Dud:
    case ArtKind::GameOver: obstacle(c, r); break;
    case ArtKind::EndBlock: end_block(c); break;
    case ArtKind::Button: button(c, r, f, frames); break;
    case ArtKind::Lamp: lamp(c, r, f); break;
    case ArtKind::Eye: eye(c, f, frames); break;
    case ArtKind::Title: title(c, r, f); break;
    case ArtKind::HudBar: hud_bar(c); break;
    case ArtKind::Icon: icon_sprite(c, r, f); break;
    case ArtKind::Arrow: arrow(c, r, f); break;
    case ArtKind::Panel: panel(c, r, f); break;
    case ArtKind::Banner: banner(c, r); break;
    case ArtKind::Key: key(c, r, f); break;
    case ArtKind::Bubble: bubble(c); break;
    case ArtKind::Gauge: gauge(c, r, f, frames); break;
    case ArtKind::Difficulty: difficulty(c, r, f, frames); break;
    case ArtKind::Marker: marker(c, f, frames); break;
    case ArtKind::Separator: separator(c, r); break;
    case ArtKind::Generic: generic(c, r, f); break;
  }
  return c;
}

}  // namespace cubi
