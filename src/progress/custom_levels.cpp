// Custom levels: the layouts from their files, the mode they are played in, the level buttons
// and lamps of `Custom_Level`, and the ten level screens.
#include "progress/custom_levels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "game/buttons.h"
#include "game/fields.h"
#include "game/slots.h"
#include "platform/fs_assets.h"
#include "runtime/whole.h"
#include "runtime/world.h"
#include "state/colours.h"

namespace cubi {

// ---------------------------------------------------------------- level files

namespace {

bool legend(char c) {
  switch (c) {
    case '.':
    case '#':
    case 'd':
    case 'x':
    case 'R':
    case 'L':
    case 'G':
    case 'Y':
    case 'O':
    case 'B': return true;
  }
  return false;
}

// A colour as a message names it: "light blue".
std::string colour_name(int i) {
  std::string s = kBlockColours[i].label;
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

void empty_board(CustomLevel& lv) {
  lv.cells.fill('.');
  lv.name.clear();
}

}  // namespace

std::array<int, 6> custom_level_colours(const CustomLevel& lv) {
  std::array<int, 6> n{};
  for (char c : lv.cells)
    for (int i = 0; i < kBlockColourCount; ++i)
      if (c == kBlockColours[i].letter) ++n[size_t(i)];
  return n;
}

bool parse_custom_level(std::string_view text, CustomLevel& out, std::string& error) {
  CustomLevel lv;
  empty_board(lv);
  auto fail = [&](int line, const std::string& what) {
    error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
    empty_board(out);
    out.error = error;
    return false;
  };
  int row = 0, line_no = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    std::string_view line = trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (size_t eq = line.find('='); eq != std::string_view::npos) {
      std::string_view key = trim(line.substr(0, eq));
      std::string_view value = trim(line.substr(eq + 1));
      if (key != "name") return fail(line_no, "unknown setting \"" + std::string(key) + "\"");
      if (value.size() > 40) return fail(line_no, "the name is longer than 40 characters");
      lv.name = std::string(value);
      continue;
    }
    if (row >= kBoardRows) return fail(line_no, "more than 19 board rows");
    if (line.size() != size_t(kBoardCols))
      return fail(line_no,
                  "a board row has " + std::to_string(line.size()) + " cells instead of 13");
    for (int col = 0; col < kBoardCols; ++col) {
      char c = line[size_t(col)];
      if (!legend(c))
        return fail(line_no, std::string("unknown cell '") + c + "' (use . # d x R L G Y O B)");
      lv.cells[size_t(row * kBoardCols + col)] = c;
    }
    ++row;
  }
  if (row != kBoardRows)
    return fail(0, "the board has " + std::to_string(row) + " rows instead of 19");
  // A colour with one or two blocks can never be lined up: the level could not be won.
  std::array<int, 6> n = custom_level_colours(lv);
  // A level is won by clearing every colour block: with none there is nothing to win.
  if (n == std::array<int, 6>{}) return fail(0, "the board has no colour blocks (R L G Y O B)");
  for (int i = 0; i < 6; ++i)
    if (n[size_t(i)] == 1 || n[size_t(i)] == 2)
      return fail(0, std::string("only ") + std::to_string(n[size_t(i)]) + " " + colour_name(i) +
                         " block(s); a colour needs none or at least 3");
  lv.error.clear();
  out = std::move(lv);
  error.clear();
  return true;
}

std::string custom_level_asset(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "levels/level%02d.txt", n);
  return name;
}

CustomLevel custom_level(int n, Assets* assets, const std::string& dir) {
  CustomLevel lv;
  if (n < 1 || n > kCusLevels) {
    empty_board(lv);
    lv.error = "there is no such custom level";
    return lv;
  }
  // A folder chosen for trying levels out comes before the data the game ships with.
  std::unique_ptr<FsAssets> chosen;
  std::string name = custom_level_asset(n);
  if (!dir.empty()) {
    chosen = std::make_unique<FsAssets>(std::vector<std::string>{dir});
    assets = chosen.get();
    name = name.substr(name.find('/') + 1);
  } else if (!assets) {
    assets = &program_assets();
  }
  std::string path = assets->where(name);
  std::string text, err;
  switch (assets->read(name, 64 * 1024, text)) {
    case AssetRead::Missing:
      empty_board(lv);
      lv.error = "cannot read " + path;
      break;
    case AssetRead::TooLarge:
      empty_board(lv);
      lv.error = path + " is too large to be a level";
      break;
    case AssetRead::Ok:
      if (!parse_custom_level(text, lv, err)) lv.error = path + ": " + err;
      break;
  }
  if (!lv.error.empty())
    std::fprintf(stderr, "cubimora: custom level %d: %s\n", n, lv.error.c_str());
  return lv;
}

namespace {

// The levels a world has read, each once on first use, and the folder it reads them from.
struct LevelCache {
  static constexpr int kSlot = kSlotCustomLevels;
  std::string dir;  // set by custom_levels_use_dir
  std::array<bool, kCusLevels + 1> loaded{};
  std::array<CustomLevel, kCusLevels + 1> levels;
};

}  // namespace

void custom_levels_use_dir(World& w, const std::string& dir) {
  LevelCache& c = w.module_state<LevelCache>();
  c.dir = dir;
  c.loaded.fill(false);
}

const CustomLevel& custom_level(World& w, int n) {
  if (n < 1 || n > kCusLevels) {
    static const CustomLevel none = custom_level(n, nullptr);
    return none;
  }
  LevelCache& c = w.module_state<LevelCache>();
  if (!c.loaded[size_t(n)]) {
    c.loaded[size_t(n)] = true;
    c.levels[size_t(n)] = custom_level(n, w.pf.assets(), c.dir);
  }
  return c.levels[size_t(n)];
}

// ---------------------------------------------------------------- the mode

namespace {

// The player's mode flags, packed while a custom level runs: a hand-made board wants the normal
// game's rules and nothing that adds, drops or cracks blocks, but the player's choice of mode
// should be there again afterwards.
constexpr int kSavedMark = 1 << 13;

double pack_modes(const Record& st) {
  auto bit = [](double v) { return v != 0 ? 1 : 0; };
  int sandbox = int(std::clamp(st.sandboxmode, 0.0, 3.0));
  int diff = int(std::clamp(st.diffsetting, 0.0, 15.0));
  int v = bit(st.maingamestarted) | bit(st.dumpermode) << 1 | sandbox << 2 |
          bit(st.beatscore) << 4 | bit(st.beatclock) << 5 | bit(st.reblocker) << 6 |
          bit(st.anyblockoption) << 7 | bit(st.controlstyle) << 8 | diff << 9 | kSavedMark;
  return double(v);
}

void unpack_modes(Record& st, double packed) {
  int v = whole(packed);
  st.maingamestarted = v & 1;
  st.dumpermode = (v >> 1) & 1;
  st.sandboxmode = (v >> 2) & 3;
  st.beatscore = (v >> 4) & 1;
  st.beatclock = (v >> 5) & 1;
  st.reblocker = (v >> 6) & 1;
  st.anyblockoption = (v >> 7) & 1;
  st.controlstyle = (v >> 8) & 1;
  st.diffsetting = (v >> 9) & 15;
}

}  // namespace

void begin_custom_mode(World& w) {
  Record& st = w.st;
  if (st.cusmodesaved == 0) st.cusmodesaved = pack_modes(st);
  // The main menu puts the difficulty back from this copy.
  if (st.diffsetting >= 1 && st.diffsetting <= 8) st.diffchanged = st.diffsetting;
  st.customlevels = 1;
  st.maingamestarted = 1;  // the normal game's rules: a colour left with 1 or 2 blocks loses
  st.dumpermode = 0;
  st.sandboxmode = 0;
  st.beatscore = 0;
  st.beatclock = 0;
  st.reblocker = 0;
  st.anyblockoption = 1;  // no any-blocks: they would solve the puzzle for the player
  st.controlstyle = 0;    // the puzzles need all four directions
  st.diffsetting = 9;     // past the difficulty table: no block cracks on a hand-made board
}

void end_custom_mode(World& w) {
  Record& st = w.st;
  if (st.cusmodesaved == 0) return;
  unpack_modes(st, st.cusmodesaved);
  st.cusmodesaved = 0;
}

// ---------------------------------------------------------------- kinds and screens

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsCustomLevels;
  KindId K_colour[kBlockColourCount], K_dud, K_breakable, K_end, K_controller, K_counter, K_menu,
      K_book, K_error;
  KindId K_button[kCusLevels + 1], K_lamp[kCusLevels + 1];
  ScreenId SC_level[kCusLevels + 1];
};

constexpr FieldId F_level = fid("cuslevel");
constexpr FieldId F_wasdone = fid("cuswasdone");
constexpr FieldId F_booked = fid("cusbooked");

double Record::*const kDone[kCusLevels + 1] = {
    nullptr,
    &Record::cuslevelcomplete1,
    &Record::cuslevelcomplete2,
    &Record::cuslevelcomplete3,
    &Record::cuslevelcomplete4,
    &Record::cuslevelcomplete5,
    &Record::cuslevelcomplete6,
    &Record::cuslevelcomplete7,
    &Record::cuslevelcomplete8,
    &Record::cuslevelcomplete9,
    &Record::cuslevelcomplete10,
};

int level_of_screen(const World& w) {
  const Ids& I = w.reg().ids<Ids>();
  for (int n = 1; n <= kCusLevels; ++n)
    if (w.screen() == I.SC_level[n]) return n;
  return 0;
}

int level_of_kind(const KindId* table, KindId k) {
  for (int n = 1; n <= kCusLevels; ++n)
    if (table[n] == k) return n;
  return 0;
}

// Level buttons.

void button_create(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  end_custom_mode(w);  // back from a custom level: the player's own mode again
  int n = level_of_kind(I.K_button, e.kind);
  e.image_speed = 0;
  w.create(I.K_lamp[n], e.x() + 216, e.y() + 20);
}

void button_press(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  int n = level_of_kind(I.K_button, e.kind);
  begin_custom_mode(w);
  w.st.maingameclock = 0;
  w.st.maingametotalclock = 0;
  w.goto_screen(I.SC_level[n]);
}

void button_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  int n = level_of_kind(I.K_button, e.kind);
  const std::string& name = custom_level(w, n).name;
  std::string label = "Level " + std::to_string(n);
  if (!name.empty() && name.size() <= 16) label = std::to_string(n) + ". " + name;
  draw_labelled_button(w, e, label);
}

// Lamps: red until the level has been won in this run, then green.

void lamp_create(World& w, Entity& e) {
  e.image_speed = 0;
  e.image_index = 0;
  w.set_box(e, 0, 0, 0, 0);  // only a picture: presses go to the button
}

void lamp_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  int n = level_of_kind(I.K_lamp, e.kind);
  e.image_index = n > 0 && w.st.*kDone[n] == 1 ? 1 : 0;
}

// The booking of a win: the custom-level achievements count the levels won in order, so
// level N counts once levels 1 to N - 1 have counted. The completion flags live for one run
// only; counting any first win of a run would let one easy level, won in ten runs, reach
// all ten achievements.

void book_create(World& w, Entity& e) {
  int n = level_of_screen(w);
  e.set(F_level, n);
  e.set(F_wasdone, n > 0 ? w.st.*kDone[n] : 1);
  e.set(F_booked, 0);
}

void book_step(World& w, Entity& e) {
  int n = int(e.get(F_level));
  if (n <= 0 || e.get(F_booked) == 1 || e.get(F_wasdone) != 0) return;
  if (w.st.*kDone[n] == 1) {
    e.set(F_booked, 1);
    // Ten counts every achievement of the list; a larger stored count is left as it is.
    if (w.st.cuslevelscomplete < kCusLevels && n == whole(w.st.cuslevelscomplete) + 1)
      w.st.cuslevelscomplete += 1;
  }
}

// A level that could not be loaded says so on its empty board.

void error_draw(World& w, Entity& e) {
  int n = int(e.get(F_level));
  w.draw_rect(16, 240, 400, 400, kBlack);
  w.draw_text(208, 270, "Custom level " + std::to_string(n) + " could not be loaded.", kYellow,
              HAlign::Center, VAlign::Middle);
  const std::string& err = custom_level(w, n).error;
  // The reason, cut into lines that fit the panel.
  constexpr size_t kWidth = 40;
  double y = 310;
  for (size_t i = 0; i < err.size() && y < 400; i += kWidth, y += 20)
    w.draw_text(208, y, err.substr(i, kWidth), kWhite, HAlign::Center, VAlign::Middle, Font::Small);
}

KindId kind_of_cell(const World& w, char c) {
  const Ids& I = w.reg().ids<Ids>();
  switch (c) {
    case '#': return I.K_end;
    case 'd': return I.K_dud;
    case 'x': return I.K_breakable;
  }
  for (int i = 0; i < kBlockColourCount; ++i)
    if (c == kBlockColours[i].letter) return I.K_colour[i];
  return kNoKind;
}

}  // namespace

void line_board_edges(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  auto wall = [&](double x, double y) { w.create(I.K_end, x, y).visible = false; };
  for (int x = 0; x <= 384; x += 32) {
    wall(x, -32);
    wall(x, 608);
  }
  for (int y = 0; y <= 576; y += 32) {
    wall(-32, y);
    wall(416, y);
  }
}

namespace {

void custom_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  int n = level_of_screen(w);
  begin_custom_mode(w);
  line_board_edges(w);
  // The level controller and the level counter, as the first fill placeholder of a random
  // board would make them.
  w.pf.flush_textures();
  w.create(I.K_controller, 0, 640);
  w.create(I.K_counter, 0, 640);
  const CustomLevel& lv = custom_level(w, n);
  for (int row = 0; row < kBoardRows; ++row)
    for (int col = 0; col < kBoardCols; ++col)
      if (KindId k = kind_of_cell(w, lv.at(col, row)); k != kNoKind)
        w.create(k, col * 32, row * 32);
  w.create(I.K_menu, 0, 640);
  w.create(I.K_book, 0, 640);
  if (!lv.error.empty()) w.create(I.K_error, 0, 640).set(F_level, n);
}

}  // namespace

void register_custom_level_kinds(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  for (int i = 0; i < kBlockColourCount; ++i) I.K_colour[i] = reg.kind(kBlockColours[i].kind);
  I.K_dud = reg.kind("objDud_block");
  I.K_breakable = reg.kind("objbreakable_block");
  I.K_end = reg.kind("obj_endblock");
  I.K_controller = reg.kind("obj_setep_block");
  I.K_counter = reg.kind("objMainLvlCount");
  I.K_menu = reg.kind("obj_Ingame_Menu_controler");

  SpriteId button_sprite = reg.define_sprite("sprCus_level", 208, 48, 2);
  SpriteId lamp_sprite = reg.define_sprite("sprCus_green_red", 32, 32, 2);
  for (int n = 1; n <= kCusLevels; ++n) {
    std::string num = std::to_string(n);
    I.K_button[n] = reg.define("objCus_level" + num)
                        .with_sprite(button_sprite)
                        .with_depth(-10)
                        .on(Ev::Create, button_create)
                        .on(Ev::PressOver, button_press)
                        .on(Ev::Step, button_hover)
                        .on(Ev::Draw, button_draw)
                        .id;
    I.K_lamp[n] = reg.define("objCus_green_red" + num)
                      .with_sprite(lamp_sprite)
                      .with_depth(-10)
                      .on(Ev::Create, lamp_create)
                      .on(Ev::Step, lamp_step)
                      .id;
    I.SC_level[n] = reg.screen("Cus_level" + num);
    reg.define_screen("Cus_level" + num, custom_layout).play = true;
  }
  I.K_book = reg.define("objCus_level_book").on(Ev::Create, book_create).on(Ev::Step, book_step).id;
  I.K_error = reg.define("objCus_level_error").with_depth(-200).on(Ev::Draw, error_draw).id;
}

}  // namespace cubi
