// Best-first search over model boards: boards with fewer blocks left come first, and among them
// the ones reached in fewer moves.
#include "progress/custom_levels_solver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <string_view>
#include <unordered_map>

#include "state/colours.h"

namespace cubi {

namespace {

constexpr int kCells = kBoardCols * kBoardRows;

bool is_colour(char c) {
  return c == 'R' || c == 'L' || c == 'G' || c == 'Y' || c == 'O' || c == 'B';
}

void step_of(Dir d, int& dc, int& dr) {
  dc = d == Dir::Right ? 1 : d == Dir::Left ? -1 : 0;
  dr = d == Dir::Down ? 1 : d == Dir::Up ? -1 : 0;
}

bool inside(int col, int row) {
  return col >= 0 && col < kBoardCols && row >= 0 && row < kBoardRows;
}

char& cell(ModelBoard& b, int col, int row) {
  return b[size_t(row * kBoardCols + col)];
}
char cell_at(const ModelBoard& b, int col, int row) {
  return inside(col, row) ? b[size_t(row * kBoardCols + col)] : '#';
}

bool too_few(const ModelBoard& b) {
  std::array<int, 128> n{};
  for (char c : b) ++n[size_t(c)];
  for (const BlockColour& c : kBlockColours)
    if (n[size_t(c.letter)] == 1 || n[size_t(c.letter)] == 2) return true;
  return false;
}

}  // namespace

std::string SolverMove::text() const {
  static const char* const names[] = {"right", "left", "down", "up"};
  std::string s =
      (type == Swipe ? "swipe " : "tap ") + std::to_string(col) + "," + std::to_string(row);
  if (type == Swipe) s += std::string(" ") + names[int(dir)];
  return s;
}

ModelBoard model_board(const CustomLevel& lv) {
  return lv.cells;
}

int model_colour_blocks(const ModelBoard& b) {
  return int(std::count_if(b.begin(), b.end(), is_colour));
}

bool model_move(ModelBoard& b, const SolverMove& m) {
  if (!inside(m.col, m.row)) return false;
  char me = cell(b, m.col, m.row);
  if (!is_colour(me)) return false;
  if (m.type == SolverMove::Swipe) {
    int dc, dr;
    step_of(m.dir, dc, dr);
    int c = m.col, r = m.row;
    if (cell_at(b, c + dc, r + dr) != '.') return false;  // the swipe would only wait
    while (cell_at(b, c + dc, r + dr) == '.') {
      c += dc;
      r += dr;
    }
    cell(b, m.col, m.row) = '.';
    cell(b, c, r) = me;
    if (inside(c + dc, r + dr)) {
      char& hit = cell(b, c + dc, r + dr);
      if (hit == 'd')
        hit = '.';
      else if (hit == 'x')
        hit = 'y';
      else if (hit == 'y')
        hit = 'z';
      else if (hit == 'z')
        hit = '.';
    }
    return true;
  }
  ModelBoard after = b;
  bool removed = false;
  for (Dir d : {Dir::Down, Dir::Up, Dir::Right, Dir::Left}) {
    int dc, dr;
    step_of(d, dc, dr);
    if (cell_at(b, m.col + dc, m.row + dr) != me ||
        cell_at(b, m.col + 2 * dc, m.row + 2 * dr) != me)
      continue;
    removed = true;
    for (int k = 1; k <= 6 && cell_at(b, m.col + k * dc, m.row + k * dr) == me; ++k)
      cell(after, m.col + k * dc, m.row + k * dr) = '.';
  }
  if (!removed) return false;
  cell(after, m.col, m.row) = '.';
  if (too_few(after)) return false;
  b = after;
  return true;
}

namespace {

// How far a board is from cleared, roughly in moves: per colour, the blocks outside its best
// row or column need a swipe each, and every seven blocks need a tap.
int estimate(const ModelBoard& b) {
  static const std::array<int8_t, 128> kColour = [] {
    std::array<int8_t, 128> t;
    t.fill(-1);
    for (int i = 0; i < kBlockColourCount; ++i) t[size_t(kBlockColours[i].letter)] = int8_t(i);
    return t;
  }();
  int rows[6][kBoardRows] = {}, cols[6][kBoardCols] = {}, n[6] = {};
  for (int i = 0; i < kCells; ++i) {
    int c = kColour[size_t(uint8_t(b[size_t(i)]) & 127)];
    if (c < 0) continue;
    ++n[c];
    ++rows[c][i / kBoardCols];
    ++cols[c][i % kBoardCols];
  }
  int h = 0;
  for (int c = 0; c < 6; ++c) {
    if (n[c] == 0) continue;
    int best = std::max(*std::max_element(rows[c], rows[c] + kBoardRows),
                        *std::max_element(cols[c], cols[c] + kBoardCols));
    h += std::max(0, std::min(n[c], 7) - best) + (n[c] + 6) / 7;
    if (n[c] > 7) h += n[c] - 7;  // a second line: its blocks are not in place either
  }
  return h;
}

// A board kept small: the cells that are neither empty nor part of the level's fixed walls.
using Key = std::string;

Key key_of(const ModelBoard& b) {
  Key k;
  for (int i = 0; i < kCells; ++i) {
    char c = b[size_t(i)];
    if (c != '.' && c != '#') {
      k.push_back(char(i));
      k.push_back(c);
    }
  }
  return k;
}

struct Node {
  int parent;
  SolverMove move;
  int depth;
};

// One search: boards are taken by moves made plus `weight` times the guess of moves left, the
// guess being `estimate` or, plainer, the number of blocks left.
SolverResult search(const CustomLevel& lv, size_t board_limit, int weight, bool plain) {
  SolverResult res;
  ModelBoard start = model_board(lv);
  if (too_few(start)) return res;
  // The fixed walls, and the boards of the search as their keys.
  ModelBoard walls = start;
  for (char& c : walls)
    if (c != '#') c = '.';
  auto board_of = [&](const Key& k) {
    ModelBoard b = walls;
    for (size_t i = 0; i + 1 < k.size(); i += 2) b[size_t(uint8_t(k[i]))] = k[i + 1];
    return b;
  };

  std::vector<Node> nodes;
  std::vector<const Key*> keys;
  std::unordered_map<Key, int> seen;
  using Item = std::pair<int64_t, int>;  // priority, node
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  auto add = [&](const ModelBoard& b, int parent, const SolverMove& mv, int depth) {
    auto [it, fresh] = seen.emplace(key_of(b), int(nodes.size()));
    if (!fresh) return;
    nodes.push_back({parent, mv, depth});
    keys.push_back(&it->first);
    int guess = plain ? model_colour_blocks(b) : estimate(b);
    open.push({int64_t(depth) + weight * int64_t(guess), int(nodes.size()) - 1});
  };
  add(start, -1, {}, 0);
  int goal = -1;
  while (!open.empty() && nodes.size() < board_limit) {
    int at = open.top().second;
    open.pop();
    ++res.explored;
    const ModelBoard here = board_of(*keys[size_t(at)]);
    if (model_colour_blocks(here) == 0) {
      goal = at;
      break;
    }
    int depth = nodes[size_t(at)].depth + 1;
    for (int i = 0; i < kCells; ++i) {
      if (!is_colour(here[size_t(i)])) continue;
      SolverMove m;
      m.col = i % kBoardCols;
      m.row = i / kBoardCols;
      for (int t = 0; t < 5; ++t) {
        m.type = t == 0 ? SolverMove::Tap : SolverMove::Swipe;
        if (t > 0) m.dir = Dir(t - 1);
        ModelBoard next = here;
        if (model_move(next, m)) add(next, at, m, depth);
      }
    }
  }
  if (goal < 0) return res;
  res.solved = true;
  for (int at = goal; nodes[size_t(at)].parent >= 0; at = nodes[size_t(at)].parent)
    res.moves.push_back(nodes[size_t(at)].move);
  std::reverse(res.moves.begin(), res.moves.end());
  return res;
}

}  // namespace

SolverResult solve_custom_level(const CustomLevel& lv, size_t board_limit) {
  // No single guess suits every board: open rooms favour the alignment guess, walled ones the
  // plain count. The tries take turns with budgets growing fourfold, so the one that suits the
  // board is found without spending everything on those that do not.
  struct Try {
    int weight;
    bool plain;
  };
  static constexpr Try kTries[] = {{3, false}, {8, false}, {3, true}, {2, false}};
  SolverResult total;
  for (size_t budget = 10'000;; budget *= 4) {
    size_t share = std::min(budget, board_limit / std::size(kTries));
    for (const Try& t : kTries) {
      SolverResult r = search(lv, share, t.weight, t.plain);
      total.explored += r.explored;
      if (r.solved) {
        r.explored = total.explored;
        return r;
      }
    }
    if (share < budget) return total;
  }
}

}  // namespace cubi
