// The game's pictures, drawn by our own code at start-up from each sprite's name and size.
// A rule table maps names to styles (blocks, buttons, lamps, logo, HUD, keys...); anything
// unknown still gets a tidy labelled panel, so no sprite is ever invisible.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdl/canvas.h"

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

struct ArtRule {
  ArtKind kind = ArtKind::Generic;
  int colour = 0;  // 0 red, 1 light blue, 2 green, 3 yellow, 4 orange, 5 blue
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

// Kinds whose pictures carry a label that a text drawn over them would double.
bool art_has_label(ArtKind k);

// Lower-case name, words split at underscores and case changes ("sprGoogle_play_log" ->
// "spr google play log").
std::string art_words(const std::string& name);
// A readable label from a sprite name, e.g. "spr_play_button" -> "Play".
std::string label_from_name(const std::string& name);
ArtRule classify_sprite(const std::string& name, int w, int h, int frames);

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
  void block(Canvas& c, const ArtRule& r, int frame) const;
  void button(Canvas& c, const ArtRule& r, int frame, int frames) const;
  void icon(Canvas& c, const std::string& which, double x, double y, double w, double h, Argb col,
            int frame) const;
  TextPainter text_;
};

}  // namespace cubi
