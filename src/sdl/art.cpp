/*
 * Paints sprites in code from nothing but their name, size and frame count. classify_sprite
 * reduces the name to a compact form and to separate words, runs them through an ordered chain of
 * tests and returns an ArtRule. The two paint overloads lead to paint_frame, which switches on the
 * rule's kind and draws one frame on a fresh canvas with the help of block, button, icon and
 * label. Words appear only when the text_ callback is set; the shapes do not depend on it.
 * Scattered details come from generators with fixed seeds, so no state is carried between frames.
 * The backdrops and the app icon are drawn directly, without a name.
 */
#include "sdl/art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace cubi {

namespace {

bool has(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

// Drops separators and case so that one fragment matches every spelling: "spr_Light-Blue 2"
// becomes "sprlightblue2". The casts matter because the character functions are undefined for
// negative char values.
std::string compact(const std::string& name) {
  std::string o;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      o += char(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Spaces are added at both ends so that a word at the start or end matches too, while "on" is not
// found inside "button". The words must be in lower case with single spaces between them, as
// art_words returns them.
bool has_word(const std::string& words, const char* w) {
  std::string pad = " " + words + " ";
  return has(pad, (std::string(" ") + w + " ").c_str());
}

// This is 32-bit FNV-1a, and the unsigned wrap-around is part of it. The Title branch uses it to
// choose a letter from a label, so the same label keeps its letter from run to run, which
// std::hash does not promise.
uint32_t hash_str(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// A small deterministic generator for the art's scattered details.
struct Lcg {
  // The whole state of the generator. A zero seed is replaced by 1 in the constructor.
  uint32_t s;
  explicit Lcg(uint32_t seed) : s(seed ? seed : 1) {}
  // Steps the state modulo 2^32 and returns its upper 24 bits divided by 2^24, so the result is at
  // least 0 and always below 1. The low 8 bits are dropped because they vary least in a generator
  // of this type.
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};

// Indexed by colour number. The same numbering is used by colour_of, the base table in
// block_colour, the shapes in symbol and the rows in pips, so a reordering has to be made in all
// of them.
const char* const kColourWords[] = {"red", "lightblue", "green", "yellow", "orange", "blue"};

// -1 when the compact name names no block colour.
int colour_of(const std::string& n) {
  // The order decides the result: "lightblue" contains "blue" and must be tried first. "red" comes
  // last because it also ends longer words, as in "bluecoloured", which should give blue.
  if (has(n, "lightblue") || has(n, "liteblue")) return 1;
  if (has(n, "yellow")) return 3;
  if (has(n, "orange")) return 4;
  if (has(n, "green")) return 2;
  if (has(n, "blue")) return 5;
  if (has(n, "red")) return 0;
  return -1;
}

// A key is searched for anywhere in the compact name, so it must be lower case without separators.
// The first hit wins: "highscoreback" stands above "highscore", otherwise that button would read
// High Scores instead of Back.
struct LabelEntry {
  const char* key;
  const char* label;
};
// Compact-name fragments to button labels, most specific first.
const LabelEntry kLabels[] = {
    {"reentername", "Re-enter Name"},
    {"entername", "Enter Name"},
    {"newgame", "Play"},
    {"playbutton", "Play"},
    {"gamemodeoptions", "Mode Options"},
    {"modeoptions", "Mode Options"},
    {"gamemode", "Game Modes"},
    {"normalgame", "Normal Game"},
    {"blockdrop", "Block Drop"},
    {"beattheclock", "Beat the Clock"},
    {"beatthescore", "Beat the Score"},
    {"customlevel", "Custom Levels"},
    {"sandbox", "Sandbox"},
    {"controlstyle", "Control Style"},
    {"crackedmode", "Cracked Blocks"},
    {"anyblockbonus", "Any-Block Bonus"},
    {"stopmora", "Stop-Mora"},
    {"reblocker", "Reblocker"},
    {"gamedifficulty", "Difficulty"},
    {"difficulty", "Difficulty"},
    {"ingamesound", "Sound"},
    {"ingamemusic", "Music"},
    {"ingamevibration", "Vibration"},
    {"togglesound", "Sound"},
    {"togglemusic", "Music"},
    {"musicrandomizer", "Random Music"},
    {"selectmusic", "Select Music"},
    {"musicoption", "Music"},
    {"halfbit", "Half Bit"},
    {"killingtime", "Killing Time"},
    {"takethelead", "Take the Lead"},
    {"zapbeat", "Zap Beat"},
    {"vibration", "Vibration"},
    {"sensitivity", "Sensitivity"},
    {"swipemarker", "Touch Trail"},
    {"highscoreback", "Back"},
    {"gotohighscore", "High Scores"},
    {"highscore", "High Scores"},
    {"resetscore", "Reset Scores"},
    {"changeblock", "Block Looks"},
    {"leaderboard", "Leaderboards"},
    {"achiev", "Achievements"},
    {"achiement", "Achievements"},
    {"tutorial", "Tutorial"},
    {"tutoral", "Tutorial"},
    {"ingameexit", "Exit to Menu"},
    {"exittomenu", "Exit to Menu"},
    {"exitmenu", "Main Menu"},
    {"mainmenu", "Main Menu"},
    {"prevpage", "Previous"},
    {"nextpage", "Next"},
    {"restart", "Restart"},
    {"resume", "Resume"},
    {"continue", "Continue"},
    {"options", "Options"},
    {"option", "Options"},
    {"sound", "Sound"},
    {"music", "Music"},
    {"exit", "Quit"},
    {"quit", "Quit"},
    {"back", "Back"},
    {"next", "Next"},
    {"play", "Play"},
};

// Fragments that make a name a button even without "button" or "btn" in it. classify_sprite tries
// them near its end, after the more specific kinds, so "spr_resume" lands here while a gauge or an
// arrow has already been taken.
const char* const kButtonWords[] = {
    "button",       "btn",         "newgame", "gamemode",   "options",     "exit",
    "quit",         "back",        "play",    "achiev",     "tutorial",    "sandbox",
    "normalgame",   "blockdrop",   "beatthe", "custom",     "stopmora",    "reblocker",
    "controlstyle", "crackedmode", "sound",   "music",      "vibration",   "halfbit",
    "killingtime",  "takethelead", "zapbeat", "randomizer", "highscore",   "resetscore",
    "entername",    "restart",     "resume",  "menu",       "changeblock", "swipemarker",
    "sensitivity",  "difficulty"};

}  // namespace

// Splits a name into lower-case words at separators and where a capital follows a small letter or
// a digit: "sprTitleU" and "spr_title_u" both give "spr title u". A run of capitals stays one
// word, so "HUDBar" gives "hudbar". The result has no leading, trailing or double spaces, which
// has_word and the word loop in label_from_name build on.
std::string art_words(const std::string& name) {
  std::string o;
  char prev = 0;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '_' || c == '-' || c == ' ' || c == '.') {
      if (!o.empty() && o.back() != ' ') o += ' ';
    } else {
      bool upper = std::isupper(u);
      if (upper && prev &&
          (std::islower(static_cast<unsigned char>(prev)) ||
           std::isdigit(static_cast<unsigned char>(prev))))
        if (!o.empty() && o.back() != ' ') o += ' ';
      o += char(std::tolower(u));
    }
    // The character is kept in its original case, because the test for a word break needs to know
    // whether it was a small letter.
    prev = c;
  }
  while (!o.empty() && o.back() == ' ') o.pop_back();
  return o;
}

// Tries three sources in turn: the number of a custom level, the label table, and at last the
// words of the name itself. The result is empty when only prefixes and button words are left, and
// label() then draws nothing.
std::string label_from_name(const std::string& name) {
  std::string n = compact(name);
  // Custom level buttons carry their number.
  if (n.rfind("cuslevel", 0) == 0 || has(n, "cuslevel")) {
    // All digits of the name are joined, wherever they stand: "sprCusLevel12" gives "Level 12".
    // Without a digit the name goes on to the table.
    std::string digits;
    for (char c : n)
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    if (!digits.empty()) return "Level " + digits;
  }
  for (const auto& e : kLabels)
    if (has(n, e.key)) return e.label;
  // Otherwise the name's own words, without the sprite prefix and the word "button".
  std::string words = art_words(name);
  std::string out;
  size_t i = 0;
  while (i < words.size()) {
    size_t j = words.find(' ', i);
    if (j == std::string::npos) j = words.size();
    std::string w = words.substr(i, j - i);
    i = j + 1;
    // The prefix words are dropped only while nothing has been written, so a later "s" stays in
    // the label. The next line handles a prefix glued to its word: "sprfoo" becomes "foo".
    if (out.empty() && (w == "spr" || w == "obj" || w == "s")) continue;
    if (out.empty() && w.rfind("spr", 0) == 0 && w.size() > 3) w = w.substr(3);
    if (w == "button" || w == "btn" || w == "sprite" || w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// The first matching test wins, so the order of the tests is part of the result and a new one must
// stand above any broader test that would also match its names. The size and frame count settle
// names that fit several kinds. The label is worked out first; branches that want other words, or
// none, overwrite it. A name that matches nothing keeps the default kind.
ArtRule classify_sprite(const std::string& name, int w, int h, int frames) {
  ArtRule r;
  const std::string n = compact(name);
  const std::string words = art_words(name);
  r.label = label_from_name(name);
  auto any = [&](std::initializer_list<const char*> parts) {
    for (const char* p : parts)
      if (has(n, p)) return true;
    return false;
  };

  // The comma form, used throughout this function, sets the field first and then returns the rule.
  if (n == "sprvelmoeye" || any({"velmo", "eyelogo"})) return r.kind = ArtKind::Eye, r;
  if (any({"cusgreenred", "greenred"})) {
    r.kind = ArtKind::Lamp;
    r.icon = "two";
    return r;
  }
  // "on" is tested as a whole word, because the compact form of "spr_button_green" also contains
  // those letters. "off" gets the same treatment below.
  if (any({"greenon", "lampon"}) || (has_word(words, "on") && has(n, "green"))) {
    r.kind = ArtKind::Lamp;
    r.on = true;
    return r;
  }
  if (any({"redoff", "lampoff"}) || (has_word(words, "off") && has(n, "red"))) {
    r.kind = ArtKind::Lamp;
    r.on = false;
    return r;
  }
  if (has(n, "lamp")) return r.kind = ArtKind::Lamp, r;
  // This must come before the general "marker" test further down, which would turn the lamp into a
  // touch marker.
  if (has(n, "trackmarker")) {
    // The selected track's marker: frame 0 red (music off), frame 1 green.
    r.kind = ArtKind::Lamp;
    r.icon = "two";
    return r;
  }
  if (has(n, "trigger")) {
    r.kind = ArtKind::Separator;
    r.icon = "red";
    return r;
  }
  if (has(n, "nameentry") && !any({"button", "btn"})) {
    r.kind = ArtKind::Icon;
    r.icon = "keyboard";
    r.label = "";
    return r;
  }
  if (has(n, "google")) {
    r.kind = ArtKind::Icon;
    if (has(n, "leader")) {
      r.icon = "trophy";
      r.label = "Leaderboards";
    } else if (has(n, "ach")) {
      r.icon = "medal";
      r.label = "Achievements";
    } else {
      r.icon = "signin";
      r.label = "";
    }
    return r;
  }
  // The kind is left at its default here. The "ghost" icon is read only in the Generic branch of
  // paint_frame, where it replaces the grey face with a translucent one.
  if (has(n, "makecolor") || has(n, "makecolour")) {
    // The fill placeholder: a cell about to get a block of some colour.
    r.icon = "ghost";
    r.label = "";
    return r;
  }
  // A name with "button" or "btn" skips the block-like kinds below. That is how
  // "spr_btn_anyblockbonus" becomes a labelled button instead of the rainbow block.
  bool button_word = any({"button", "btn"});
  if (!button_word) {
    if (has(n, "anyblock")) return r.kind = ArtKind::AnyBlock, r;
    if (has(n, "breakable")) return r.kind = ArtKind::Breakable, r;
    if (has(n, "dud")) {
      r.kind = ArtKind::Dud;
      // The label does more than add a letter: paint_frame also gives a labelled dud a different
      // face colour.
      r.label = has(n, "tut") ? "T" : "";
      return r;
    }
    if (has(n, "endblock")) return r.kind = ArtKind::EndBlock, r;
    if (has(n, "gameover")) return r.kind = ArtKind::GameOver, r;
    if (n == "sprhint" || any({"bubble", "preview"})) return r.kind = ArtKind::Bubble, r;
  }
  if (any({"title", "menuparent"}) && !button_word) {
    r.kind = ArtKind::Title;
    // "spr_title_c" or "sprTitleU": a trailing single letter names the block's letter.
    std::string last =
        words.substr(words.rfind(' ') == std::string::npos ? 0 : words.rfind(' ') + 1);
    // A trailing digit counts the letters from 1: "1" gives index (1 + 7) % 8 = 0, the C, and "8"
    // gives index 7, the A. With neither a letter nor a digit, r.letter is not set here and
    // paint_frame chooses one if it is zero.
    if (last.size() == 1 && std::isalpha(static_cast<unsigned char>(last[0])))
      r.letter = char(std::toupper(static_cast<unsigned char>(last[0])));
    else if (!n.empty() && std::isdigit(static_cast<unsigned char>(n.back())))
      r.letter = "CUBIMORA"[(n.back() - '0' + 7) % 8];
    return r;
  }
  // Keyboard parts.
  if (any({"capslock", "caps"})) return r.kind = ArtKind::Key, r.icon = "caps", r;
  if (any({"newline", "returnkey", "enterkey"})) return r.kind = ArtKind::Key, r.icon = "enter", r;
  if (any({"delete", "backspace", "delkey"}) && !has(n, "score"))
    return r.kind = ArtKind::Key, r.icon = "delete", r;
  // "key" alone is enough for a key, but "keyboard" has to pass on to the panel test below.
  if (any({"altlock", "spacebar", "space"}) || (has(n, "key") && !has(n, "keyboard")))
    return r.kind = ArtKind::Key, r;
  if (has(n, "keyboard")) {
    r.kind = ArtKind::Panel;
    r.label = "";
    return r;
  }
  if (has(n, "hud") && (w >= 200 || has(n, "bar"))) return r.kind = ArtKind::HudBar, r;
  if (has(n, "bar") && w >= 300 && h <= 96) return r.kind = ArtKind::HudBar, r;
  // Only a strip of four or more frames is the level picture. A difficulty button with one or two
  // frames goes on to the button tests.
  if (has(n, "diff") && frames >= 4) return r.kind = ArtKind::Difficulty, r;
  // The arrows and the info part of the sensitivity screen also contain "sens", so they are
  // excluded. More than one frame means a fill even without the word, since the empty frame of a
  // gauge has a single picture.
  if (any({"gauge", "meter"}) ||
      (has(n, "sens") && !button_word && !any({"left", "right", "info"}))) {
    r.kind = ArtKind::Gauge;
    r.fill = has(n, "fill") || frames > 1;
    return r;
  }
  // The first line takes clear arrow names of any size, button names included. Bare direction
  // words count only as whole words on narrow sprites with at most two frames, because "up" and
  // "left" also occur inside other words.
  if (any({"arrow", "pageleft", "pageright", "sensleft", "sensright"}) ||
      (frames <= 2 && w <= 96 &&
       (has_word(words, "left") || has_word(words, "right") || has_word(words, "up") ||
        has_word(words, "down")))) {
    r.kind = ArtKind::Arrow;
    // The angle is in degrees, counter-clockwise from pointing right. A name without left, right
    // or up gets 270, which is down.
    r.dir = has(n, "left") ? 180 : has(n, "right") ? 0 : has(n, "up") ? 90 : 270;
    return r;
  }
  if (any({"marker", "touch", "tracer"}) && !button_word) return r.kind = ArtKind::Marker, r;
  if (any({"separator", "divider"})) return r.kind = ArtKind::Separator, r;
  if (any({"winner", "banner", "levelcomplete"})) {
    r.kind = ArtKind::Banner;
    r.label = "Level Complete!";
    return r;
  }
  if (any({"betterluck", "bad luck", "badluck"})) {
    r.kind = ArtKind::Panel;
    r.label = "Better luck next time";
    r.icon = "middle";  // the game writes nothing inside: the words fill the panel
    return r;
  }
  if (any({"heading", "header"})) {
    r.kind = ArtKind::Banner;
    r.label = "Level Summary";
    return r;
  }
  if (any({"clockbg", "clockback", "clockbackground"})) {
    r.kind = ArtKind::Panel;
    r.icon = "clock";
    r.label = "";
    return r;
  }
  if (any({"summary", "panel", "background", "scorebg", "infobox", "board"}) ||
      (has_word(words, "bg") && w >= 100)) {
    // A plain panel: what goes in it the game draws itself.
    r.kind = ArtKind::Panel;
    // Names that matched only through "infobox" or "board" keep their label, and paint_frame
    // writes it as a heading at the top of the panel.
    if (any({"panel", "background", "bg", "summary"})) r.label = "";
    return r;
  }
  // HUD and menu icons.
  if (!button_word && w <= 160 && h <= 96) {
    // These fragments are short and common, so they are tried only on small sprites that are not
    // buttons. A large picture with "time" or "level" in its name passes by.
    if (any({"lives", "life", "heart"})) return r.kind = ArtKind::Icon, r.icon = "heart", r;
    if (any({"clock", "time", "timer"})) {
      r.kind = ArtKind::Icon;
      r.icon = "clock";
      // Twice as wide as high leaves room for a word beside the symbol: 80 by 32 gets "Time", 32
      // by 32 only the clock. The Icon branch of paint_frame lays the picture out by the same
      // ratio, so the two tests have to agree.
      r.label = w >= 2 * h ? "Time" : "";
      return r;
    }
    if (any({"target", "tobeat", "goal"})) {
      r.kind = ArtKind::Icon;
      r.icon = "target";
      r.label = w >= 2 * h ? "Target" : "";
      return r;
    }
    // Names for resetting scores and for high scores belong to menu buttons and must reach the
    // button tests below.
    if (has(n, "score") && !has(n, "reset") && !has(n, "high")) {
      r.kind = ArtKind::Icon;
      r.icon = "text";
      r.label = "SCORE";
      return r;
    }
    if (has(n, "level") && !has(n, "cus") && !has(n, "custom")) {
      r.kind = ArtKind::Icon;
      r.icon = "text";
      r.label = w >= 40 ? "LEVEL" : "LV";
      return r;
    }
    if (has(n, "trophy")) return r.kind = ArtKind::Icon, r.icon = "trophy", r;
    if (has(n, "star")) return r.kind = ArtKind::Icon, r.icon = "star", r.label = "", r;
  }
  // Colours are tried this late because "red" is found inside many other words. The size limit and
  // the button test keep large pictures and coloured buttons from becoming blocks.
  int colour = colour_of(n);
  if (colour >= 0 && !button_word && w <= 96 && h <= 96) {
    r.kind = ArtKind::Block;
    r.colour = colour;
    r.cracked = has(n, "crack");
    // The look is the digit after the colour word: "sprredblock1", "sprlightblue2Cracked".
    std::string rest = n;
    size_t at = rest.find(kColourWords[colour]);
    // colour_of also accepts the spelling "liteblue", which the word table does not hold.
    if (colour == 1 && at == std::string::npos) at = rest.find("liteblue");
    // Cutting the name at the colour word keeps a digit in front of it from being read as the
    // look. "sprredblock1" is searched as "redblock1" and gives look 1; with no 1 or 2 the look
    // keeps its default.
    if (at != std::string::npos) rest = rest.substr(at);
    for (char c : rest)
      if (c == '1' || c == '2') {
        r.look = c - '0';
        break;
      }
    return r;
  }
  if (button_word) return r.kind = ArtKind::Button, r;
  for (const char* b : kButtonWords)
    if (has(n, b)) return r.kind = ArtKind::Button, r;
  // The last guess goes by shape alone: 160 by 48 is at least twice as wide as high and within the
  // height limits, so it becomes a button.
  if (w >= 2 * h && w >= 64 && h >= 20 && h <= 96) return r.kind = ArtKind::Button, r;
  return r;
}

// ------------------------------------------------------------------ painting

Argb ArtPainter::block_colour(int colour, int look) {
  static const uint32_t base[6] = {0xE02A2A, 0x3AB0F0, 0x2DB84A, 0xF5D320, 0xF27A14, 0x2F45D8};
  if (look == 2) {
    // Look 2 changes three hues, matching the star colours of removed blocks.
    if (colour == 1) return opaque(0x0E4A6E);
    if (colour == 4) return opaque(0xE6E6E6);
    if (colour == 5) return opaque(0x8A2496);
  }
  // The clamp keeps a colour outside 0 to 5 inside the table: -1 is painted as red. Looks other
  // than 2 all share these base colours.
  return opaque(base[std::clamp(colour, 0, 5)]);
}

// Draws text centred on cx, cy, in the largest size from px downwards that fits into max_w. The
// text comes from the text_ callback as a finished canvas; without a callback, or with empty text,
// the canvas is left as it is.
void ArtPainter::label(Canvas& c, const std::string& text, double cx, double cy, int px, bool bold,
                       Argb colour, double max_w) const {
  if (!text_ || text.empty()) return;
  Canvas t;
  // Sizes fall by 2 above 12 and by 1 from there: 16, 14, 12, 11 and on to 7. If 7 is still too
  // wide, that last rendering is used and runs past max_w. A px below 7 never enters the loop, so
  // no text is rendered.
  for (int size = px; size >= 7; size = size > 12 ? size - 2 : size - 1) {
    t = text_(text, size, bold, colour);
    if (t.w() <= max_w) break;
  }
  if (t.w() == 0) return;
  int x = int(std::lround(cx - t.w() / 2.0)), y = int(std::lround(cy - t.h() / 2.0));
  // A soft shadow keeps light labels readable on any face.
  Canvas dark(t.w(), t.h());
  // The shadow takes its shape from the alpha of the text, scaled by 150 / 255, so solid strokes
  // get a shadow of alpha 150 and soft edges a weaker one.
  for (int yy = 0; yy < t.h(); ++yy)
    for (int xx = 0; xx < t.w(); ++xx)
      dark.pixels()[size_t(yy) * size_t(t.w()) + size_t(xx)] =
          with_alpha(0xFF000000, ch_a(t.at(xx, yy)) * 150 / 255);
  // The shadow goes down first, one pixel right and below, so that the text covers all but its
  // rim.
  c.draw(dark, x + 1, y + 1);
  c.draw(t, x, y);
}

namespace {

// Each colour has a shape of its own: disc, triangle, square, star, diamond, and a plus for the
// rest. This lets players tell blocks apart without seeing the hue. s is roughly half the size of
// the symbol.
void symbol(Canvas& c, int colour, double cx, double cy, double s, Argb fill, Argb edge,
            bool hollow) {
  auto shape = [&](double k, Argb col) {
    double r = s * k;
    switch (colour) {
      case 0: c.circle(cx, cy, r * 0.85, col); break;
      case 1:
        c.polygon({{cx, cy - r}, {cx + r * 0.95, cy + r * 0.75}, {cx - r * 0.95, cy + r * 0.75}},
                  col);
        break;
      case 2: c.rect(cx - r * 0.75, cy - r * 0.75, r * 1.5, r * 1.5, col); break;
      case 3: c.star(cx, cy + r * 0.05, r * 1.05, r * 0.45, 5, col); break;
      case 4:
        c.polygon({{cx, cy - r}, {cx + r * 0.8, cy}, {cx, cy + r}, {cx - r * 0.8, cy}}, col);
        break;
      default:
        c.rect(cx - r * 0.3, cy - r * 0.95, r * 0.6, r * 1.9, col);
        c.rect(cx - r * 0.95, cy - r * 0.3, r * 1.9, r * 0.6, col);
    }
  };
  // The same shape is painted over itself at shrinking scale. Full size in the edge colour and 72
  // percent in the fill leave an outline; the optional 42 percent pass reopens the middle, so that
  // only a band of fill remains.
  shape(1.0, edge);
  shape(0.72, fill);
  if (hollow) shape(0.42, edge);
}

// Pips like a die's, one to six by colour: even the plain look tells colours apart.
void pips(Canvas& c, int colour, double w, double h, Argb col) {
  // Row n holds n + 1 centres as fractions of the face. The loop reads entries 0 to colour, so the
  // zero-filled rest of a row is never used. The colour indexes the table directly and must be 0
  // to 5.
  static const double P[6][6][2] = {
      {{0.5, 0.5}},
      {{0.3, 0.3}, {0.7, 0.7}},
      {{0.28, 0.28}, {0.5, 0.5}, {0.72, 0.72}},
      {{0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}},
      {{0.28, 0.28}, {0.72, 0.28}, {0.5, 0.5}, {0.28, 0.72}, {0.72, 0.72}},
      {{0.3, 0.26}, {0.7, 0.26}, {0.3, 0.5}, {0.7, 0.5}, {0.3, 0.74}, {0.7, 0.74}}};
  double r = std::min(w, h) * 0.085;
  for (int i = 0; i <= colour; ++i) c.circle(P[colour][i][0] * w, P[colour][i][1] * h, r, col);
}

// Each crack is a zigzag of three segments, each a quarter of the height, so it ends three
// quarters of the way across. Even ones start at the top and odd ones at the bottom. The second
// joint of each gets a side branch.
void cracks(Canvas& c, double w, double h, Argb col, int amount, uint32_t seed) {
  Lcg g(seed);
  for (int k = 0; k < amount; ++k) {
    // Cracks start in the middle half of the width, away from the rounded corners.
    double x = w * (0.25 + 0.5 * g.next()), y = k % 2 ? h : 0;
    double dy = (k % 2 ? -1 : 1) * h / 4;
    for (int s = 0; s < 3; ++s) {
      double nx = std::clamp(x + (g.next() - 0.5) * w * 0.45, 2.0, w - 2);
      double ny = y + dy;
      c.line(x, y, nx, ny, std::max(1.2, w / 22), col);
      if (s == 1) {
        double bx = std::clamp(nx + (g.next() > 0.5 ? 1 : -1) * w * 0.3, 1.0, w - 1);
        c.line(nx, ny, bx, ny + dy * 0.6, std::max(1.0, w / 30), col);
      }
      x = nx;
      y = ny;
    }
  }
}

}  // namespace

// Builds the block in layers: dark rim, shaded face, the detail of its look, cracks, and last the
// highlight. Frame 1 is the highlighted picture, with a lighter face and a white outline.
void ArtPainter::block(Canvas& c, const ArtRule& r, int frame) const {
  double w = c.w(), h = c.h();
  double s = std::min(w, h);
  Argb base = block_colour(r.colour, r.look);
  if (frame == 1) base = lighten(base, 0.22);
  double rad = s * 0.18;
  if (r.bare) {
    // A plain light face for the black number the game writes on it.
    base = lighten(base, 0.35);
    // The bare face returns early, so it gets no symbol, cracks or outline. Its frame 1 differs
    // from frame 0 only in brightness.
    c.round_rect(0.5, 0.5, w - 1, h - 1, rad, darken(base, 0.6));
    c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, lighten(base, 0.3), darken(base, 0.1));
    return;
  }
  c.round_rect(0.5, 0.5, w - 1, h - 1, rad, darken(base, 0.6));
  c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, lighten(base, 0.28), darken(base, 0.22));
  if (r.look == 2) {
    // A cut gem: four facets around a flat table.
    double i = s * 0.26;
    // The top and left facets are whitened and the bottom and right ones darkened, as if lit from
    // the upper left. The vertical pair is stronger, 90 and 80 against 40 and 45.
    c.polygon({{2, 2}, {w - 2, 2}, {w - i, i}, {i, i}}, with_alpha(0xFFFFFFFF, 90));
    c.polygon({{2, h - 2}, {w - 2, h - 2}, {w - i, h - i}, {i, h - i}}, with_alpha(0xFF000000, 80));
    c.polygon({{2, 2}, {i, i}, {i, h - i}, {2, h - 2}}, with_alpha(0xFFFFFFFF, 40));
    c.polygon({{w - 2, 2}, {w - i, i}, {w - i, h - i}, {w - 2, h - 2}}, with_alpha(0xFF000000, 45));
    symbol(c, r.colour, w / 2, h / 2, s * 0.19, lighten(base, 0.55), darken(base, 0.55), true);
  } else {
    // A white gloss over the upper 45 percent that fades downwards. The symbol or the pips are
    // drawn afterwards, so the gloss does not wash them out.
    c.round_rect_grad(3, 3, w - 6, (h - 6) * 0.45, std::max(1.0, rad - 2),
                      with_alpha(0xFFFFFFFF, 120), with_alpha(0xFFFFFFFF, 12));
    if (r.look == 1)
      symbol(c, r.colour, w / 2, h / 2 + s * 0.02, s * 0.26, 0xF2FFFFFF, darken(base, 0.65), false);
    else
      pips(c, r.colour, w, h, with_alpha(darken(base, 0.65), 230));
  }
  if (r.cracked) {
    // The seed depends on colour and look, not on the frame: colour 2 with look 1 gives 14 + 3 +
    // 11 = 28. Highlighting a block therefore does not move its cracks, while every colour and
    // look has a seed of its own.
    cracks(c, w, h, with_alpha(0xFF1A1A1A, 235), 2, uint32_t(r.colour * 7 + r.look * 3 + 11));
  }
  if (frame == 1)
    c.round_rect_outline(0.5, 0.5, w - 1, h - 1, rad, std::max(1.5, s / 16), 0xF0FFFFFF);
}

void ArtPainter::button(Canvas& c, const ArtRule& r, int frame, int frames) const {
  double w = c.w(), h = c.h();
  // Odd frames are the highlighted ones. A sprite with a single frame never is.
  bool hot = frames > 1 && frame % 2 == 1;
  double rad = std::min(h * 0.38, 16.0);
  Argb top = hot ? opaque(0xE0393F) : opaque(0xB8262C);
  Argb bottom = hot ? opaque(0x8A1419) : opaque(0x650C11);
  c.round_rect(0.5, 0.5, w - 1, h - 1, rad, opaque(0x2A0306));
  c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, top, bottom);
  c.round_rect_grad(3, 2.5, w - 6, (h - 5) * 0.48, std::max(1.0, rad - 2),
                    with_alpha(0xFFFFFFFF, 85), with_alpha(0xFFFFFFFF, 10));
  c.round_rect_outline(1.5, 1.5, w - 3, h - 3, rad - 1, 1.5,
                       hot ? opaque(0xFFE08A) : opaque(0xD9A636));
  // The text size follows the height between 9 and 26: a button 48 high starts at 21. label() may
  // shrink it further, to leave 7 pixels free on each side.
  int px = int(std::clamp(h * 0.44, 9.0, 26.0));
  label(c, r.label, w / 2, h / 2, px, true, hot ? opaque(0xFFFFE8) : opaque(0xFFFFFF), w - 14);
}

// Draws one symbol centred in the given box and scaled to its shorter side. An unknown name draws
// nothing, and the frame matters only for "caps".
void ArtPainter::icon(Canvas& c, const std::string& which, double x, double y, double w, double h,
                      Argb col, int frame) const {
  double s = std::min(w, h), cx = x + w / 2, cy = y + h / 2;
  Argb edge = darken(col, 0.6);
  if (which == "heart") {
    double r = s * 0.24;
    // The first pass draws the heart 1.2 pixels larger in the dark edge colour, and the second
    // covers it in the main colour, leaving a thin outline.
    for (int pass = 0; pass < 2; ++pass) {
      Argb k = pass ? col : edge;
      double g = pass ? 0 : 1.2;
      c.circle(cx - r * 0.95, cy - r * 0.45, r + g, k);
      c.circle(cx + r * 0.95, cy - r * 0.45, r + g, k);
      c.polygon({{cx - r * 1.95 - g, cy - r * 0.2},
                 {cx + r * 1.95 + g, cy - r * 0.2},
                 {cx, cy + r * 2.0 + g}},
                k);
    }
    c.circle(cx - r * 1.1, cy - r * 0.7, r * 0.35, 0xB0FFFFFF);
  } else if (which == "clock") {
    double r = s * 0.42;
    c.circle(cx, cy, r, edge);
    c.circle(cx, cy, r - std::max(1.5, s / 14), opaque(0xF4F4F0));
    for (int i = 0; i < 12; ++i) {
      double a = i * M_PI / 6;
      c.line(cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, cx + std::cos(a) * r * 0.82,
             cy + std::sin(a) * r * 0.82, std::max(1.0, s / 24), edge);
    }
    c.line(cx, cy, cx, cy - r * 0.6, std::max(1.5, s / 14), opaque(0x202020));
    c.line(cx, cy, cx + r * 0.45, cy + r * 0.1, std::max(1.5, s / 14), opaque(0x202020));
    c.circle(cx, cy, std::max(1.5, s / 18), col);
  } else if (which == "target") {
    double r = s * 0.44;
    // Discs of 100, 76, 52 and 28 percent are painted from large to small, since each must cover
    // the middle of the one before. Red and white alternate, starting with red.
    for (int i = 0; i < 4; ++i)
      c.circle(cx, cy, r * (1 - i * 0.24), i % 2 ? opaque(0xFFFFFF) : opaque(0xD62828));
  } else if (which == "star" || which == "medal") {
    if (which == "medal") {
      c.polygon({{cx - s * 0.25, y}, {cx - s * 0.05, y}, {cx + s * 0.05, cy}, {cx - s * 0.12, cy}},
                opaque(0x2F6FD6));
      c.polygon({{cx + s * 0.25, y}, {cx + s * 0.05, y}, {cx - s * 0.05, cy}, {cx + s * 0.12, cy}},
                opaque(0xD62828));
      c.circle(cx, cy + s * 0.12, s * 0.3, edge);
      c.circle(cx, cy + s * 0.12, s * 0.26, col);
      c.star(cx, cy + s * 0.13, s * 0.18, s * 0.08, 5, opaque(0xFFFFFF));
    } else {
      c.star(cx, cy + s * 0.04, s * 0.48, s * 0.21, 5, edge);
      c.star(cx, cy + s * 0.04, s * 0.40, s * 0.17, 5, col);
    }
  } else if (which == "trophy") {
    c.round_rect(cx - s * 0.3, y + s * 0.12, s * 0.6, s * 0.42, s * 0.15, col);
    c.ring(cx - s * 0.3, y + s * 0.3, s * 0.14, s * 0.05, col);
    c.ring(cx + s * 0.3, y + s * 0.3, s * 0.14, s * 0.05, col);
    c.rect(cx - s * 0.06, y + s * 0.52, s * 0.12, s * 0.18, darken(col, 0.2));
    c.round_rect(cx - s * 0.22, y + s * 0.7, s * 0.44, s * 0.14, s * 0.04, darken(col, 0.3));
  } else if (which == "caps") {
    std::vector<Pt> p = {{cx, cy - s * 0.36},
                         {cx + s * 0.34, cy},
                         {cx + s * 0.15, cy},
                         {cx + s * 0.15, cy + s * 0.3},
                         {cx - s * 0.15, cy + s * 0.3},
                         {cx - s * 0.15, cy},
                         {cx - s * 0.34, cy}};
    // Odd frames show a solid arrow. Even frames lay a dark copy at 60 percent scale over it, so
    // the arrow looks hollow; the copy must be painted second.
    if (frame % 2) {
      c.polygon(p, col);
    } else {
      c.polygon(p, col);
      std::vector<Pt> q;
      for (const Pt& v : p) q.push_back({cx + (v.x - cx) * 0.6, cy + (v.y - cy) * 0.6 + s * 0.02});
      c.polygon(q, opaque(0x3A3E47));
    }
  } else if (which == "delete") {
    c.polygon({{cx - s * 0.42, cy},
               {cx - s * 0.18, cy - s * 0.26},
               {cx + s * 0.4, cy - s * 0.26},
               {cx + s * 0.4, cy + s * 0.26},
               {cx - s * 0.18, cy + s * 0.26}},
              col);
    double t = std::max(1.5, s / 12);
    c.line(cx - s * 0.02, cy - s * 0.12, cx + s * 0.22, cy + s * 0.12, t, opaque(0x3A3E47));
    c.line(cx - s * 0.02, cy + s * 0.12, cx + s * 0.22, cy - s * 0.12, t, opaque(0x3A3E47));
  } else if (which == "enter") {
    double t = std::max(2.0, s / 9);
    c.line(cx + s * 0.32, cy - s * 0.28, cx + s * 0.32, cy + s * 0.08, t, col);
    c.line(cx + s * 0.32, cy + s * 0.08, cx - s * 0.2, cy + s * 0.08, t, col);
    c.polygon({{cx - s * 0.4, cy + s * 0.08},
               {cx - s * 0.14, cy - s * 0.14},
               {cx - s * 0.14, cy + s * 0.3}},
              col);
  } else if (which == "keyboard") {
    c.round_rect(x + w * 0.05, y + h * 0.2, w * 0.9, h * 0.6, s * 0.1, opaque(0x3A3E47));
    // Rows of seven, seven and five keys. The last row is moved in by one key step of 0.115, so it
    // stays centred under the others.
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 7 - (row == 2 ? 2 : 0); ++k)
        c.rect(x + w * (0.1 + k * 0.115 + (row == 2 ? 0.115 : 0)), y + h * (0.27 + row * 0.16),
               w * 0.085, h * 0.11, opaque(0xE6E6E6));
    c.rect(x + w * 0.3, y + h * 0.27 + 3 * h * 0.16 - h * 0.02, w * 0.4, h * 0.08, col);
  } else if (which == "gamepad") {
    c.round_rect(cx - s * 0.42, cy - s * 0.22, s * 0.84, s * 0.44, s * 0.2, col);
    c.rect(cx - s * 0.3, cy - s * 0.04, s * 0.2, s * 0.08, edge);
    c.rect(cx - s * 0.24, cy - s * 0.1, s * 0.08, s * 0.2, edge);
    c.circle(cx + s * 0.2, cy - s * 0.05, s * 0.05, edge);
    c.circle(cx + s * 0.3, cy + s * 0.05, s * 0.05, edge);
  }
}

// The name is classified once for the whole strip, so every frame is painted from the same rule.
std::vector<Canvas> ArtPainter::paint(const std::string& name, int w, int h, int frames) const {
  return paint(classify_sprite(name, w, h, frames), w, h, frames);
}

bool art_has_label(ArtKind k) {
  return k == ArtKind::Button || k == ArtKind::Title || k == ArtKind::Banner ||
         k == ArtKind::Block || k == ArtKind::Panel || k == ArtKind::Generic ||
         k == ArtKind::Difficulty;
}

std::vector<Canvas> ArtPainter::paint(const ArtRule& rule, int w, int h, int frames) const {
  // Clamping before the reserve means that a count of zero or less still gives one picture, and a
  // huge one stops at 256.
  frames = std::clamp(frames, 1, 256);
  std::vector<Canvas> out;
  out.reserve(size_t(frames));
  for (int f = 0; f < frames; ++f) out.push_back(paint_frame(rule, w, h, frames, f));
  return out;
}

// Paints a single frame and leaves the rule untouched by working on a copy. Areas a branch does
// not paint stay as the new canvas made them.
Canvas ArtPainter::paint_frame(const ArtRule& rule, int w, int h, int frames, int f) const {
  ArtRule r = rule;
  // Clearing the label silences the branches that print it. Title and Difficulty make their text
  // from the letter and the frame number, so they test bare themselves, and block() has a separate
  // face for it.
  if (r.bare) r.label.clear();
  w = std::clamp(w, 1, 2048);
  h = std::clamp(h, 1, 2048);
  frames = std::clamp(frames, 1, 256);
  // This depends on the clamp above: with at least one frame, the upper bound is never below zero.
  f = std::clamp(f, 0, frames - 1);
  const double W = w, H = h, S = std::min(W, H);
  {
    Canvas c(w, h);
    switch (r.kind) {
      case ArtKind::Block: block(c, r, f); break;
      case ArtKind::AnyBlock: {
        // A rainbow that turns with the frames, and a white star: it is every colour.
        double rad = S * 0.18;
        c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x1A1A1A));
        // Only strips of three or more frames turn the rainbow. With two, the colours stay in
        // place and frame 1 gets a white outline as its highlight, further down.
        double phase = frames > 2 ? double(f) / frames : 0;
        for (int y = 1; y < h - 1; ++y)
          for (int x = 1; x < w - 1; ++x) {
            // The position runs along the diagonal through one and a half rounds of the six
            // colours. At x = y = 8 on a 32 by 32 block in phase 0, 16 / 64 * 1.5 = 0.375, times 6
            // is 2.25: a quarter of the way from colour 2 to colour 3.
            double t = std::fmod((x + y) / (W + H) * 1.5 + phase + 1, 1.0) * 6;
            int i = int(t) % 6;
            Argb col = mix(block_colour(i, 0), block_colour((i + 1) % 6, 0), t - int(t));
            // Turns the distance from the rounded edge into coverage. A pixel centre on the edge
            // gets one half, and half a pixel to either side it reaches 1 or 0, which smooths the
            // border.
            double k = std::clamp(
                0.5 - rrect_distance(x + 0.5, y + 0.5, 1.5, 1.5, W - 3, H - 3, rad - 1), 0.0, 1.0);
            c.blend(x, y, col, k);
          }
        c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, std::max(1.0, rad - 2),
                          with_alpha(0xFFFFFFFF, 110), with_alpha(0xFFFFFFFF, 8));
        c.star(W / 2, H / 2 + S * 0.03, S * 0.34, S * 0.15, 5, opaque(0x3A2A00));
        c.star(W / 2, H / 2 + S * 0.03, S * 0.27, S * 0.12, 5, opaque(0xFFFFFF));
        if (f == 1 && frames <= 2)
          c.round_rect_outline(0.5, 0.5, W - 1, H - 1, rad, 1.5, 0xF0FFFFFF);
        break;
      }
      case ArtKind::Breakable: {
        // Spreads any number of frames over stages 0 to 4 in whole numbers: five frames give 0, 1,
        // 2, 3, 4 and three give 0, 2, 4. The last frame of a strip is always stage 4, the
        // fragments; a single frame is the whole wall.
        int stage = frames > 1 ? f * 4 / std::max(1, frames - 1) : 0;
        Argb stone = opaque(0x8C9099);
        if (stage >= 4) {
          // Broken: loose fragments.
          Lcg g(77);
          for (int i = 0; i < 7; ++i) {
            double x = g.next() * W * 0.8, y = H * 0.3 + g.next() * H * 0.65;
            c.polygon({{x, y}, {x + S * 0.22, y + S * 0.04}, {x + S * 0.14, y + S * 0.2}},
                      darken(stone, 0.2 * g.next()));
          }
          break;
        }
        c.round_rect(0.5, 0.5, W - 1, H - 1, S * 0.1, opaque(0x3C3F46));
        c.round_rect_grad(1.5, 1.5, W - 3, H - 3, S * 0.08, lighten(stone, 0.2),
                          darken(stone, 0.2));
        Argb mortar = opaque(0x5D616A);
        for (int row = 1; row < 3; ++row) c.line(2, H * row / 3, W - 2, H * row / 3, 1.2, mortar);
        c.line(W / 2, 2, W / 2, H / 3, 1.2, mortar);
        c.line(W / 4, H / 3, W / 4, H * 2 / 3, 1.2, mortar);
        c.line(W * 3 / 4, H / 3, W * 3 / 4, H * 2 / 3, 1.2, mortar);
        c.line(W / 2, H * 2 / 3, W / 2, H - 2, 1.2, mortar);
        // The stage is also the number of cracks. The fixed seed makes the generator repeat its
        // sequence, and each crack uses the same count of numbers, so earlier cracks stay in place
        // while new ones are added.
        if (stage > 0) cracks(c, W, H, opaque(0x1E1E22), stage, 5);
        break;
      }
      case ArtKind::Dud:
      case ArtKind::GameOver: {
        bool over = r.kind == ArtKind::GameOver;
        // Three faces share this branch: grey for the game-over block, slate for a plain dud and
        // teal for one with a label.
        Argb base = over ? opaque(0x6E7078) : r.label.empty() ? opaque(0x4B4F63) : opaque(0x2F6E73);
        double rad = S * 0.18;
        c.round_rect(0.5, 0.5, W - 1, H - 1, rad, darken(base, 0.6));
        c.round_rect_grad(1.5, 1.5, W - 3, H - 3, rad - 1, lighten(base, 0.15), darken(base, 0.3));
        if (!over) {
          c.ring(W / 2, H / 2, S * 0.3, S * 0.08, opaque(0xC8CCD8));
          c.line(W / 2 - S * 0.2, H / 2 + S * 0.2, W / 2 + S * 0.2, H / 2 - S * 0.2, S * 0.08,
                 opaque(0xC8CCD8));
          if (!r.label.empty())
            label(c, r.label, W * 0.8, H * 0.78, int(S * 0.32), true, opaque(0xFFFFFF), W);
        }
        break;
      }
      case ArtKind::EndBlock: {
        // A raised steel plate: light top and left edges, dark bottom and right, so walls
        // stand out from every backdrop, dark ones included.
        c.rect(0, 0, W, H, opaque(0x1C1F26));
        c.rect(1, 1, W - 2, H - 2, opaque(0x525B6C));
        c.rect(1, 1, W - 2, 2, opaque(0x7D889C));
        c.rect(1, 1, 2, H - 2, opaque(0x6E788B));
        c.rect(1, H - 3, W - 2, 2, opaque(0x30353F));
        c.rect(W - 3, 1, 2, H - 2, opaque(0x383E4A));
        for (double px : {0.2, 0.8})
          for (double py : {0.2, 0.8}) {
            c.circle(W * px, H * py, S * 0.07, opaque(0x2E333C));
            c.circle(W * px - 0.5, H * py - 0.5, S * 0.045, opaque(0x9AA4B6));
          }
        break;
      }
      case ArtKind::Button: button(c, r, f, frames); break;
      case ArtKind::Lamp: {
        // Two-frame lamps: frame 0 red, frame 1 green.
        bool on = r.icon == "two" ? f % 2 == 1 : r.on;
        Argb col = on ? opaque(0x2ECC40) : opaque(0xE0301E);
        // Every lamp of the menus the same size, whatever box its picture has.
        double rad = S >= 40 ? S * 0.46 : std::min(S * 0.46, 9.0);
        // The radius grows with the box only from 40 pixels up. Below that it stops at 9: a box of
        // 16 gives 7.36, and one of 32 gives 9 instead of 14.7.
        c.circle(W / 2, H / 2, rad, opaque(0x202020));
        c.circle(W / 2, H / 2, rad * 0.84, darken(col, 0.15));
        c.circle(W / 2, H / 2 + rad * 0.1, rad * 0.66, col);
        c.circle(W / 2 - rad * 0.28, H / 2 - rad * 0.3, rad * 0.26, 0xC0FFFFFF);
        // Smaller lamps carry no word, as it would not be readable; there the colour alone tells
        // the state.
        if (S >= 40)
          label(c, on ? "ON" : "OFF", W / 2, H / 2 + rad * 0.08, int(S * 0.26), true,
                opaque(0xFFFFFF), rad * 1.6);
        break;
      }
      case ArtKind::Eye: {
        // The start-up screen plays the pictures over and over, a loop in half a second: the
        // eye stays wide open and glances round in a smooth circle, and the pupil widens for
        // a moment near the end (when the thunder rolls). A blink in every loop would flicker.
        double t = frames > 1 ? double(f) / frames : 0.0;
        double open = 1.0;
        // Sine and halved cosine move the iris on a flat ellipse. As t stops one step short of 1,
        // the last frame does not repeat the first and the loop runs on evenly.
        double look = std::sin(t * 2 * M_PI), lift = std::cos(t * 2 * M_PI) * 0.5;
        // A bell curve around t = 0.8 widens the pupil by up to 30 percent. Two widths away, at
        // 0.66 or 0.94, less than one percent is left, so there is no jump at the ends of the
        // loop.
        double wide = 1 + 0.3 * std::exp(-std::pow((t - 0.8) / 0.07, 2));
        double cx = W / 2, cy = H / 2, hw = W * 0.46, hh = H * 0.36 * open;
        // Returns a coverage function for an eye shape scaled by k. The allowed half height falls
        // as a parabola from hh * k in the middle to zero at the corners. The inner function
        // copies its values, because k is gone once almond returns.
        auto almond = [&](double k) {
          return [=](double px, double py) {
            double u = (px - cx) / (hw * k);
            double lim = hh * k * (1 - u * u);
            return std::clamp(lim - std::abs(py - cy) + 0.5, 0.0, 1.0);
          };
        };
        c.shade(0, 0, w, h, almond(1.08), opaque(0x7A0F14));
        if (hh > 0.5) {
          c.shade(0, 0, w, h, almond(1.0), opaque(0xF6F3EA));
          double ir = std::min(H * 0.3, W * 0.2), ix = cx + look * hw * 0.3;
          double iy = cy + lift * hh * 0.25;
          // The iris is painted on a canvas of its own and copied through the shape of the eye, so
          // the lids cut it off when the glance carries it to the side.
          Canvas iris(w, h);
          iris.circle(ix, iy, ir, opaque(0x1F7A6E));
          iris.circle(ix, iy, ir * 0.75, opaque(0x38B29A));
          // Even at its widest the pupil reaches 0.42 * 1.3 = 0.55 of the iris radius, inside the
          // lighter ring of 0.75.
          iris.circle(ix, iy, ir * 0.42 * wide, opaque(0x0A0A0A));
          iris.circle(ix - ir * 0.3, iy - ir * 0.35, ir * 0.18, opaque(0xFFFFFF));
          auto inside = almond(1.0);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              Argb p = iris.at(x, y);
              if (ch_a(p)) c.blend(x, y, p, inside(x + 0.5, y + 0.5));
            }
        }
        break;
      }
      case ArtKind::Title: {
        static const char* kName = "CUBIMORA";
        // A letter found in the name wins. Otherwise a strip shows one letter of the name per
        // frame, and a single picture picks its letter from the hash of its label.
        char letter =
            r.letter ? r.letter : kName[(frames > 1 ? f : int(hash_str(r.label) % 8)) % 8];
        int idx = 0;
        for (int i = 0; i < 8; ++i)
          if (kName[i] == letter) idx = i;
        ArtRule br;
        // Eight letters share six colours, so R and A take the colours of C and U again. A letter
        // that is not in the name leaves idx at 0.
        br.colour = idx % 6;
        // A block face without pips, so the letter reads clearly.
        c.round_rect(0.5, 0.5, W - 1, H - 1, S * 0.18, darken(block_colour(br.colour, 0), 0.6));
        c.round_rect_grad(1.5, 1.5, W - 3, H - 3, S * 0.17,
                          lighten(block_colour(br.colour, 0), 0.3),
                          darken(block_colour(br.colour, 0), 0.25));
        c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, S * 0.14, with_alpha(0xFFFFFFFF, 110),
                          with_alpha(0xFFFFFFFF, 10));
        if (!r.bare)
          label(c, std::string(1, letter), W / 2, H / 2, int(S * 0.7), true, opaque(0xFFFFFF), W);
        break;
      }
      case ArtKind::HudBar: {
        for (int y = 0; y < h; ++y) {
          // max keeps a bar one pixel high from dividing by zero. The pixels are set directly,
          // without blending, so the bar is opaque from edge to edge.
          Argb col = mix(opaque(0x1C1D2A), opaque(0x07070C), double(y) / std::max(1, h - 1));
          for (int x = 0; x < w; ++x) c.pixels()[size_t(y) * size_t(w) + size_t(x)] = col;
        }
        c.rect(0, 0, W, 2, opaque(0xC9962E));
        c.rect(0, 2, W, 1, opaque(0x5A3F10));
        break;
      }
      case ArtKind::Icon: {
        if (r.icon == "signin") {
          // Frame 0 signed in, frame 1 signed out.
          bool in = f % 2 == 0;
          c.circle(W / 2, H / 2, S * 0.47, in ? opaque(0x1E8E3E) : opaque(0x5A5A5A));
          icon(c, "gamepad", 0, 0, W, H, opaque(0xFFFFFF), f);
          if (!in) c.line(W * 0.2, H * 0.8, W * 0.8, H * 0.2, S * 0.08, opaque(0xE0301E));
        } else if (r.icon == "text") {
          label(c, r.label, W / 2, H / 2, int(std::clamp(H * 0.6, 8.0, 28.0)), true,
                opaque(0xFFD54A), W - 2);
        } else if (!r.label.empty() && W >= 2 * H) {
          // The symbol takes a square at the left and the word is centred in what remains. For 80
          // by 32 the word is centred at x = 56 and may be 46 wide.
          icon(c, r.icon, 0, 0, H, H, opaque(0xFFD54A), f);
          label(c, r.label, H + (W - H) / 2, H / 2, int(std::clamp(H * 0.55, 8.0, 24.0)), true,
                opaque(0xFFD54A), W - H - 2);
        } else {
          Argb col = r.icon == "keyboard" ? opaque(0xFFFFFF)
                     : r.icon == "heart"  ? opaque(0xE8344A)
                     : r.icon == "trophy" ? opaque(0xF2B632)
                                          : opaque(0xFFD54A);
          if (r.icon == "trophy" || r.icon == "medal")
            c.circle(W / 2, H / 2, S * 0.48, opaque(0x1E8E3E));
          icon(c, r.icon, 0, 0, W, H, col, f);
        }
        break;
      }
      case ArtKind::Arrow: {
        // Deep amber, so the white word the game writes on it stays readable.
        Argb col = f % 2 ? opaque(0xE8951E) : opaque(0xC9740C);
        double a = r.dir * M_PI / 180;
        auto P = [&](double u, double v) {  // u along the arrow, v across, both -1..1
          // The sine is negated because y grows downwards on the canvas: dir 90 puts the tip P(1,
          // 0) at the top edge.
          double ux = std::cos(a), uy = -std::sin(a);
          return Pt{W / 2 + (u * ux - v * uy) * W * 0.45, H / 2 + (u * uy + v * ux) * H * 0.45};
        };
        std::vector<Pt> p = {P(1, 0),         P(0.1, 0.9),   P(0.1, 0.38), P(-0.95, 0.38),
                             P(-0.95, -0.38), P(0.1, -0.38), P(0.1, -0.9)};
        c.polygon(p, opaque(0x3A2500));
        std::vector<Pt> q;
        // The arrow is shrunk to 82 percent around the centre of the canvas, which leaves the dark
        // one beneath showing as a rim.
        for (const Pt& v : p)
          q.push_back({W / 2 + (v.x - W / 2) * 0.82, H / 2 + (v.y - H / 2) * 0.82});
        c.polygon(q, col);
        // A lighter upper half gives it the same glossy look as the buttons.
        Canvas gloss(w, h);
        gloss.polygon(q, with_alpha(0xFFFFFFFF, 70));
        for (int y = h / 2; y < h; ++y)
          for (int x = 0; x < w; ++x) gloss.pixels()[size_t(y) * size_t(w) + size_t(x)] = 0;
        for (int y = 0; y < h / 2; ++y)
          for (int x = 0; x < w; ++x) {
            Argb p = gloss.at(x, y);
            // The colour is made opaque and its alpha handed over as coverage, so that the
            // transparency is counted once and not twice.
            if (ch_a(p)) c.blend(x, y, p | 0xFF000000, ch_a(p) / 255.0);
          }
        break;
      }
      case ArtKind::Panel: {
        c.round_rect(0, 0, W, H, std::min(S * 0.08, 12.0), opaque(0x8B0000));
        c.round_rect(3, 3, W - 6, H - 6, std::min(S * 0.06, 10.0), with_alpha(0xFF000000, 228));
        if (r.icon == "clock") {
          icon(c, "clock", 4, 4, H - 8, H - 8, opaque(0xFFD54A), f);
        } else if (!r.label.empty() && r.icon == "middle") {
          double px = std::clamp(H * 0.2, 10.0, 26.0);
          label(c, r.label, W / 2, H / 2, int(px), true, opaque(0xFFE033), W - 20);
        } else if (!r.label.empty()) {
          // The heading sits 1.4 text heights below the top edge, but never below the middle: a
          // panel 200 high gets size 22 at y = 30.8.
          double px = std::clamp(H * 0.16, 10.0, 22.0);
          label(c, r.label, W / 2, std::min(H / 2, px * 1.4), int(px), true, opaque(0xFFE033),
                W - 16);
        }
        break;
      }
      case ArtKind::Banner: {
        double rad = std::min(H * 0.3, 18.0);
        c.polygon({{0, H * 0.2},
                   {W * 0.08, H * 0.2},
                   {W * 0.08, H * 0.95},
                   {0, H * 0.95},
                   {W * 0.04, H * 0.58}},
                  opaque(0x9A6A00));
        c.polygon({{W, H * 0.2},
                   {W * 0.92, H * 0.2},
                   {W * 0.92, H * 0.95},
                   {W, H * 0.95},
                   {W * 0.96, H * 0.58}},
                  opaque(0x9A6A00));
        // The plate is drawn after the two ribbon tails so that it covers their inner ends.
        c.round_rect(W * 0.05, 0.5, W * 0.9, H * 0.85, rad, opaque(0x5A3A00));
        c.round_rect_grad(W * 0.05 + 2, 2.5, W * 0.9 - 4, H * 0.85 - 4, rad - 2, opaque(0xFFE07A),
                          opaque(0xD08E00));
        c.round_rect_grad(W * 0.05 + 4, 4, W * 0.9 - 8, H * 0.38, rad - 3,
                          with_alpha(0xFFFFFFFF, 120), with_alpha(0xFFFFFFFF, 0));
        label(c, r.label, W / 2, H * 0.43, int(std::clamp(H * 0.36, 10.0, 34.0)), true,
              opaque(0x7A0A0A), W * 0.8);
        break;
      }
      case ArtKind::Key: {
        bool down = f % 2 == 1;
        // A pressed key moves its face down by 1.5 pixels over the fixed dark base, and the icon
        // below uses the same offset to move with it.
        double off = down ? 1.5 : 0;
        c.round_rect(0.5, 1.5, W - 1, H - 2, std::min(S * 0.18, 10.0), opaque(0x15171C));
        c.round_rect_grad(1.5, 0.5 + off, W - 3, H - 3, std::min(S * 0.16, 9.0),
                          down ? opaque(0x3E434E) : opaque(0x626875),
                          down ? opaque(0x2A2D35) : opaque(0x3B3F48));
        if (!r.icon.empty())
          icon(c, r.icon, W / 2 - S * 0.4, H / 2 - S * 0.4 + off, S * 0.8, S * 0.8,
               opaque(0xFFFFFF), f);
        break;
      }
      case ArtKind::Bubble: {
        double bh = H * 0.72;
        c.polygon({{W * 0.36, bh - 2}, {W * 0.64, bh - 2}, {W / 2, H - 1}}, opaque(0x9096A3));
        c.round_rect(0.5, 0.5, W - 1, bh, std::min(S * 0.2, 14.0), opaque(0x9096A3));
        c.round_rect(2, 2, W - 4, bh - 3, std::min(S * 0.18, 12.0), opaque(0x4A505C));
        // The inner tail comes last and starts inside the bubble. It paints over the lower border
        // there, so body and tail join into one shape.
        c.polygon({{W * 0.39, bh - 3}, {W * 0.61, bh - 3}, {W / 2, H - 4}}, opaque(0x4A505C));
        break;
      }
      case ArtKind::Gauge: {
        double rad = std::min(H * 0.45, 10.0);
        if (!r.fill) {
          c.round_rect(0, 0, W, H, rad, opaque(0xC9962E));
          c.round_rect(2, 2, W - 4, H - 4, rad - 2, opaque(0x101014));
          for (int i = 1; i < 10; ++i)
            c.rect(W * i / 10, H * 0.65, 1, H * 0.35 - 2, opaque(0x55555F));
        } else {
          // Frame 0 is full and each later frame is shorter, but none is empty: with 74 frames the
          // last is 1 / 74. At a width of 320 that is 316 / 74 = 4.27, and four columns are
          // painted.
          double level = frames > 1 ? double(frames - f) / frames : 1.0;
          double fw = (W - 4) * level;
          for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < int(2 + fw); ++x) {
              // The colour follows the place along the full gauge, not along the filled part. A
              // short bar therefore shows only the green end, and red appears only near the
              // maximum.
              double t = (x - 2) / std::max(1.0, W - 4);
              Argb col = t < 0.5 ? mix(opaque(0x2ECC40), opaque(0xF5D320), t * 2)
                                 : mix(opaque(0xF5D320), opaque(0xE0301E), (t - 0.5) * 2);
              if (y < h / 2) col = lighten(col, 0.25);
              // Coverage from the rounded outline clips the bar at the corners, while a partly
              // filled bar ends in a straight edge.
              c.blend(
                  x, y, col,
                  std::clamp(0.5 - rrect_distance(x + 0.5, y + 0.5, 2, 2, W - 4, H - 4, rad - 2),
                             0.0, 1.0));
            }
        }
        break;
      }
      case ArtKind::Difficulty: {
        int level = f + 1;
        // The colour goes from green through yellow at the middle to red on the last frame,
        // however many levels there are. A single frame stays green.
        double t = frames > 1 ? double(f) / (frames - 1) : 0;
        Argb col = t < 0.5 ? mix(opaque(0x2ECC40), opaque(0xF5C320), t * 2)
                           : mix(opaque(0xF5C320), opaque(0xD01818), (t - 0.5) * 2);
        double rad = std::min(S * 0.2, 16.0);
        c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x2A0306));
        c.round_rect_grad(1.5, 1.5, W - 3, H - 3, rad - 1, lighten(col, 0.15), darken(col, 0.35));
        c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, std::max(1.0, rad - 2),
                          with_alpha(0xFFFFFFFF, 90), with_alpha(0xFFFFFFFF, 5));
        bool wide = W >= H * 1.6;
        if (r.bare) {
          // The game writes on it.
        } else if (wide) {
          label(c, "Difficulty " + std::to_string(level), W * 0.42, H / 2,
                int(std::clamp(H * 0.4, 9.0, 26.0)), true, opaque(0xFFFFFF), W * 0.62);
          // Wide buttons show a pip for every level, at most eight, in two rows of four. Those up
          // to the current level are white and the others dark.
          for (int i = 0; i < frames && i < 8; ++i) {
            double px = W * 0.78 + (i % 4) * S * 0.13, py = H / 2 + (i < 4 ? -1 : 1) * S * 0.15;
            c.circle(px, py, S * 0.05, i < level ? opaque(0xFFFFFF) : with_alpha(0xFF000000, 90));
          }
        } else {
          label(c, std::to_string(level), W / 2, H * 0.45, int(S * 0.55), true, opaque(0xFFFFFF),
                W - 6);
          // Narrow ones show only the reached levels. Subtracting half the count centres the row:
          // level 3 gives offsets -1, 0 and 1.
          for (int i = 0; i < level && i < 8; ++i)
            c.circle(W / 2 + (i - (level - 1) / 2.0) * S * 0.1, H * 0.84, S * 0.035,
                     opaque(0xFFFFFF));
        }
        break;
      }
      case ArtKind::Marker: {
        // Several frames: small, medium, large.
        double k = frames > 1 ? 0.45 + 0.55 * f / (frames - 1) : 1;
        // Six discs from large to small, with alpha rising from 40 to 190, add up to a glow that
        // is strongest in the middle. k scales them by frame: three frames give 0.45, 0.725 and 1.
        for (int i = 6; i >= 1; --i)
          c.circle(W / 2, H / 2, S * 0.48 * k * i / 6, with_alpha(0xFFE8ECF4, 40 + (6 - i) * 30));
        c.ring(W / 2, H / 2, S * 0.46 * k, std::max(1.0, S / 20), opaque(0xC0C0C0));
        break;
      }
      case ArtKind::Separator: {
        if (r.icon == "red") {
          c.round_rect_grad(0, H * 0.2, W, H * 0.6, H * 0.3, opaque(0xE04040), opaque(0x7A0A0A));
          break;
        }
        for (int x = 0; x < w; ++x) {
          // The line fades out over 15 percent of the width at each end. At a width of 200 that is
          // 30 pixels, so x = 15 has an alpha of 127.
          double t = std::min(x, w - 1 - x) / std::max(1.0, W * 0.15);
          c.rect(x, H / 2 - 1, 1, 2, with_alpha(opaque(0xD9A636), int(255 * std::min(1.0, t))));
        }
        break;
      }
      case ArtKind::Generic: {
        if (r.icon == "ghost") {
          double rad = S * 0.18;
          c.round_rect(0.5, 0.5, W - 1, H - 1, rad, with_alpha(0xFFFFFFFF, 70));
          c.round_rect(2, 2, W - 4, H - 4, rad - 1.5, with_alpha(0xFF8890A0, 60));
          break;
        }
        // Each frame is 12 percent lighter than the one before, up to a limit of 30 percent that
        // is reached at frame 3.
        Argb face = lighten(opaque(0x2B2F3A), std::min(0.3, 0.12 * f));
        double rad = std::min(S * 0.2, 10.0);
        c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x6C7080));
        c.round_rect(1.5, 1.5, W - 3, H - 3, rad - 1, with_alpha(face, 235));
        // Below this size even the smallest text would not be readable, so tiny sprites show only
        // the plain face.
        if (W >= 24 && H >= 12)
          label(c, r.label, W / 2, H / 2, int(std::clamp(H * 0.3, 8.0, 16.0)), false,
                opaque(0xC8CCD6), W - 6);
        break;
      }
    }
    return c;
  }
}

namespace {

// Tileable value noise of period `period` lattice cells.
double lattice(int x, int y, int period, uint32_t seed) {
  // Wraps the cell into 0 to period - 1, for negative numbers too: -1 with period 4 gives 3. Cell
  // period then equals cell 0, which is what makes the noise tile. The hash below turns cell and
  // seed into a fixed value from 0 to 1.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double value_noise(double x, double y, int period, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
  double c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

}  // namespace

// Layers 0 to 3 are opaque scenes, each a vertical gradient with its own details. Layers 4 to 7
// are translucent overlays made of noise. Other numbers are clamped to this range.
Canvas ArtPainter::backdrop(int layer, int w, int h) const {
  Canvas c(w, h);
  layer = std::clamp(layer, 0, 7);
  if (layer < 4) {
    static const uint32_t top[4] = {0x0A1230, 0x26103A, 0x04303A, 0x2A0A08};
    static const uint32_t bottom[4] = {0x1F3C70, 0x6A1E4C, 0x0F6C6A, 0x5E1E0C};
    for (int y = 0; y < h; ++y) {
      Argb col = mix(opaque(top[layer]), opaque(bottom[layer]), double(y) / std::max(1, h - 1));
      std::fill(c.pixels().begin() + long(y) * w, c.pixels().begin() + long(y + 1) * w, col);
    }
    // Each layer has its own fixed seed. The details are drawn from one running sequence, so an
    // extra call to next() moves everything that is drawn after it.
    Lcg g(uint32_t(layer) * 977u + 13u);
    switch (layer) {
      case 0:  // night sky over a faint grid of cells
        for (int x = 0; x < w; x += 32) c.rect(x, 0, 1, h, 0x12FFFFFF);
        for (int y = 0; y < h; y += 32) c.rect(0, y, w, 1, 0x12FFFFFF);
        for (int i = 0; i < 90; ++i)
          c.circle(g.next() * w, g.next() * h, 0.6 + g.next() * 1.1,
                   with_alpha(0xFFFFFFFF, int(80 + g.next() * 150)));
        break;
      case 1:  // dusk with soft lights
        for (int i = 0; i < 26; ++i)
          c.circle(g.next() * w, g.next() * h, 14 + g.next() * 46,
                   with_alpha(i % 2 ? 0xFFFFB0D0 : 0xFFFFE0A0, int(10 + g.next() * 22)));
        break;
      case 2:  // deep water with rays of light
        for (int i = 0; i < 9; ++i) {
          // Rays lean to the right by 0.35 of the height. Some start up to a fifth of the width
          // outside the left edge, so the lower left corner gets light as well.
          double x = g.next() * w * 1.4 - w * 0.2, wd = 12 + g.next() * 40;
          c.polygon(
              {{x, 0}, {x + wd, 0}, {x + wd + h * 0.35, double(h)}, {x + h * 0.35, double(h)}},
              with_alpha(0xFFBFFFF4, int(8 + g.next() * 14)));
        }
        for (int i = 0; i < 40; ++i)
          c.ring(g.next() * w, g.next() * h, 2 + g.next() * 5, 1, 0x30FFFFFF);
        break;
      default:  // embers over a honeycomb
        // Odd rows are shifted by 14, half the spacing of 28, which gives the honeycomb. The loops
        // run past the right and lower edges so that cut rings fill the border.
        for (int y = 0, row = 0; y < h + 28; y += 24, ++row)
          for (int x = (row % 2) * 14; x < w + 28; x += 28) c.ring(x, y, 12, 1.2, 0x16FFC080);
        for (int i = 0; i < 70; ++i)
          c.circle(g.next() * w, g.next() * h, 0.8 + g.next() * 1.8,
                   with_alpha(0xFFFFA040, int(60 + g.next() * 150)));
    }
    return c;
  }
  // Overlays: drifting smoke, tileable so it can scroll for ever.
  static const uint32_t tint[4] = {0xFFFFFF, 0xB8D8FF, 0xFFD8B0, 0xE0C0FF};
  static const int cells[4] = {4, 6, 3, 5};
  int k = layer - 4;
  uint32_t seed = uint32_t(layer) * 31u + 7u;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double v = 0, amp = 0.5, total = 0;
      int period = cells[k];
      // Adds four layers of noise, each with twice the cells and half the strength of the one
      // before. The weights sum to 0.9375, so dividing by total brings v back to the range 0 to 1.
      for (int o = 0; o < 4; ++o) {
        // At x = w the coordinate equals the period, which lattice wraps to 0, so the right edge
        // continues at the left; the same holds for y. The period has to stay a whole number for
        // this.
        v += amp * value_noise(x * period / double(w), y * period / double(h), period, seed + o);
        total += amp;
        amp *= 0.5;
        period *= 2;
      }
      v /= total;
      // Noise below 0.45 is fully clear, which leaves gaps in the smoke. Squaring softens the
      // edges: v = 0.7 gives a = 0.55 and an alpha of 33, and the alpha never exceeds 110.
      double a = std::clamp((v - 0.45) * 2.2, 0.0, 1.0);
      c.pixels()[size_t(y) * size_t(w) + size_t(x)] = with_alpha(tint[k], int(a * a * 110));
    }
  return c;
}

// Paints the icon for any size by scaling every measure from it. The blocks come from block(), so
// the icon follows any change to the look of the game's own blocks.
Canvas ArtPainter::app_icon(int size) const {
  Canvas c(size, size);
  double s = size;
  c.round_rect(0, 0, s, s, s * 0.2, opaque(0x14141C));
  // Four blocks in a slide: three in a row about to go, one on its way.
  double b = s * 0.3, g = s * 0.04;
  ArtRule r;
  const int cols[4] = {0, 0, 0, 2};
  const double pos[4][2] = {{0.08, 0.58}, {0.08 + 0.34, 0.58}, {0.08 + 0.68, 0.58}, {0.42, 0.12}};
  for (int i = 0; i < 4; ++i) {
    r.colour = cols[i];
    // Three red blocks use the plain look with pips; the green one on its way has look 1, the
    // white symbol.
    r.look = i == 3 ? 1 : 0;
    Canvas bc(static_cast<int>(b), static_cast<int>(b));
    block(bc, r, 0);
    c.draw(bc, int(pos[i][0] * s - (i == 2 ? g : 0)), int(pos[i][1] * s));
  }
  return c;
}

}  // namespace cubi
