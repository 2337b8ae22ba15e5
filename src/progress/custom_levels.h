// The ten hand-made custom levels: their layouts, read from data files, and the screens, buttons
// and lamps that play them.
//
// A level file (data/levels/level01.txt ... level10.txt) is plain text:
//   ; a comment line
//   name = First Steps
//   then exactly 19 rows of 13 cells, the board from the top row down:
//   .  empty            #  end block (stops every block, stays)
//   d  dud (stops one block and vanishes)      x  breakable block (stops, breaks on the third hit)
//   R  red   L  light blue   G  green   Y  yellow   O  orange   B  blue
// The board is always walled in just outside these 13 x 19 cells.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace cubi {

class Registry;
class World;

constexpr int kCusLevels = 10;
constexpr int kBoardCols = 13, kBoardRows = 19;

struct CustomLevel {
  std::string name;
  std::array<char, kBoardCols * kBoardRows> cells{};  // row by row, legend above
  std::string error;                                  // empty when the level loaded
  char at(int col, int row) const { return cells[size_t(row * kBoardCols + col)]; }
};

// Parses a level file. On failure returns false, sets `error` to "line L: what" and leaves `out`
// an empty board.
bool parse_custom_level(std::string_view text, CustomLevel& out, std::string& error);

// Custom level n (1 to 10) inside the game's data ("levels/level01.txt").
std::string custom_level_asset(int n);
// Reads custom level n afresh: from `dir` when it is not empty (levels being tried out), else
// from `assets` (nullptr: the data beside the program). A missing or broken file gives an empty
// board with `error` set (and one line on standard error); n outside 1..10 gives an empty board
// too.
CustomLevel custom_level(int n, Assets* assets = nullptr, const std::string& dir = "");

// Custom level n of this world's game, read on first use from its platform's assets, or from
// the folder given to custom_levels_use_dir.
const CustomLevel& custom_level(World& w, int n);
// Reads the world's level files from `dir` from now on (empty: the usual places) and forgets
// the levels it loaded so far, so edited or other levels can be tried without a rebuild.
void custom_levels_use_dir(World& w, const std::string& dir);

// The colour blocks of a level by colour (red, light blue, green, yellow, orange, blue).
std::array<int, 6> custom_level_colours(const CustomLevel& lv);

// What the mode flags are during a custom level; the player's own flags are kept and given back
// when the main menu or the custom level screen is next shown.
void begin_custom_mode(World& w);
void end_custom_mode(World& w);
// Hidden wall blocks just outside the 13 x 19 grid on every side: a board that fills the
// whole grid keeps every block on it.
void line_board_edges(World& w);

void register_custom_level_kinds(Registry& reg);

}  // namespace cubi
