// A solver for the custom levels on a plain grid model of the board: a swiped block slides until
// the next cell is taken; a dud stops one block and vanishes; a breakable block stops blocks and
// goes on its third hit; end blocks stay. A double tap removes, in each direction, the run of
// two to six blocks of the tapped block's colour beyond it, and the tapped block with them. As in
// the normal game a colour must never be left with one or two blocks. Blocks do not crack.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "progress/custom_levels.h"

namespace cubi {

enum class Dir { Right, Left, Down, Up };

struct SolverMove {
  enum Type { Swipe, Tap } type = Tap;
  int col = 0, row = 0;      // the block's cell when the move is made
  Dir dir = Dir::Right;      // swipes only
  std::string text() const;  // "swipe 3,4 right", "tap 5,6"
};

// The model board: the level legend, with a breakable block's hits as 'x' (none), 'y' (one),
// 'z' (two).
using ModelBoard = std::array<char, kBoardCols * kBoardRows>;

ModelBoard model_board(const CustomLevel& lv);
// Makes a move on the board. False, leaving the board as it was, when the move does nothing
// (a swipe into a taken cell, a tap that removes nothing) or loses the level.
bool model_move(ModelBoard& b, const SolverMove& m);
int model_colour_blocks(const ModelBoard& b);

struct SolverResult {
  bool solved = false;
  std::vector<SolverMove> moves;
  size_t explored = 0;  // boards looked at
};

// Searches swipes and removals for a sequence that clears every colour block.
SolverResult solve_custom_level(const CustomLevel& lv, size_t board_limit = 3'000'000);

}  // namespace cubi
