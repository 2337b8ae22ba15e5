// The game's pictures, painted by our own code from each sprite's row in the sprite table
// (look/sprite_art.cpp): blocks, buttons and panels, icons and logos, and the backdrops.
// A name without a row still gets a tidy labelled panel, so no sprite is ever invisible.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "look/canvas.h"

namespace cubi {

enum class ArtKind {
  Block,       // a colour block: colour, look, cracked
  AnyBlock,    // the any-colour bonus block (animated rainbow)
  Breakable,   // stone that cracks frame by frame
  Dud,         // an obstacle that stops one block
  EndBlock,    // the board's edge
  GameOver,    // the grey block left at game over
  Button,      // a rounded button with a label
  Lamp,        // on/off lamp; `on` picks green or red, two-frame lamps go red then green
  Eye,         // the eye logo animation
  Title,       // a title block with a letter
  HudBar,      // the bar along the bottom of the play screens
  Icon,        // a HUD or menu icon, see `icon`
  Arrow,       // `dir`: 0 right, 90 up, 180 left, 270 down
  Panel,       // a dark panel with a dark-red border and a heading label
  Banner,      // a gold ribbon with a label (the winner banner)
  Key,         // a keyboard key face; frame 1 pressed
  Bubble,      // the keyboard's preview bubble
  Gauge,       // a gauge frame or its fill (fill: frames step the level)
  Difficulty,  // one picture per difficulty
  Marker,      // the touch marker sample
  Separator,   // a thin rule
  Generic,     // anything else
};

// How one sprite is painted: its painter (`kind`) and that painter's settings.
struct ArtRule {
  ArtKind kind = ArtKind::Generic;
  int colour = 0;  // an index into the block colours (look/colours.h)
  int look = 0;    // 0, 1, 2
  bool cracked = false;
  bool on = true;     // lamps
  bool fill = false;  // gauge fill
  int dir = 0;
  std::string icon;   // heart, clock, star, trophy, target, caps, delete, enter, gamepad, ...
  std::string label;  // text on buttons, panels, banners and the generic panel
  char letter = 0;    // title blocks
  // Without its own label or letter: the game draws a text over this picture.
  bool bare = false;
};

// The sprite's row of the table; a name without one gets the generic panel labelled with
// the name's words, and `known` (when given) says which it was.
ArtRule sprite_art(std::string_view name, bool* known = nullptr);
// Every row's sprite name, in table order (for the test that the registry's sprites all
// have one, and for the contact sheet).
std::vector<std::string_view> sprite_art_names();

// Kinds whose pictures carry a label that a text drawn over them would double.
bool art_has_label(ArtKind k);
const char* art_kind_name(ArtKind k);

// Lower-case name, words split at underscores and case changes ("sprGoogle_play_log" ->
// "spr google play log").
std::string art_words(const std::string& name);
// A readable label from a sprite name, e.g. "spr_something_new" -> "Something new".
std::string label_from_name(const std::string& name);

// Renders a text to a canvas (bold or regular DejaVu Sans at `px` pixels). May be empty.
using TextPainter = std::function<Canvas(const std::string& text, int px, bool bold, Argb c)>;

class ArtPainter {
 public:
  explicit ArtPainter(TextPainter text) : text_(std::move(text)) {}
  // Every frame of the sprite, each w x h.
  std::vector<Canvas> paint(const std::string& name, int w, int h, int frames) const;
  std::vector<Canvas> paint(const ArtRule& r, int w, int h, int frames) const;
  // Just frame f of the sprite (pictures are made as they are first drawn).
  Canvas paint_frame(const ArtRule& r, int w, int h, int frames, int f) const;

  // The four backdrop pictures (0..3) and the four drifting overlays (4..7, tileable).
  Canvas backdrop(int layer, int w, int h) const;
  // The game's icon (also the window icon).
  Canvas app_icon(int size) const;

  // Base colour of a block colour in a look (look 2 changes some hues).
  static Argb block_colour(int colour, int look);

 private:
  void label(Canvas& c, const std::string& text, double cx, double cy, int px, bool bold,
             Argb colour, double max_w) const;
  // Blocks (art_blocks.cpp).
  void block(Canvas& c, const ArtRule& r, int frame) const;
  void any_block(Canvas& c, int f, int frames) const;
  void breakable(Canvas& c, int f, int frames) const;
  void obstacle(Canvas& c, const ArtRule& r) const;  // a dud or the game-over block
  void end_block(Canvas& c) const;
  // Buttons and panels (art_buttons.cpp).
  void button(Canvas& c, const ArtRule& r, int frame, int frames) const;
  void lamp(Canvas& c, const ArtRule& r, int f) const;
  void hud_bar(Canvas& c) const;
  void arrow(Canvas& c, const ArtRule& r, int f) const;
  void panel(Canvas& c, const ArtRule& r, int f) const;
  void banner(Canvas& c, const ArtRule& r) const;
  void key(Canvas& c, const ArtRule& r, int f) const;
  void bubble(Canvas& c) const;
  void gauge(Canvas& c, const ArtRule& r, int f, int frames) const;
  void difficulty(Canvas& c, const ArtRule& r, int f, int frames) const;
  void separator(Canvas& c, const ArtRule& r) const;
  void generic(Canvas& c, const ArtRule& r, int f) const;
  // Icons and logos (art_icons.cpp).
  void icon(Canvas& c, const std::string& which, double x, double y, double w, double h, Argb col,
            int frame) const;
  void icon_sprite(Canvas& c, const ArtRule& r, int f) const;
  void marker(Canvas& c, int f, int frames) const;
  void eye(Canvas& c, int f, int frames) const;
  void title(Canvas& c, const ArtRule& r, int f) const;
  TextPainter text_;
};

}  // namespace cubi
