// The ten-place high-score table and the entry names by mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cubi {

class World;

// The player's name marked by mode ("_SB" sandbox, "_BD" block drop, "_CL" a custom level,
// "_BTC" beat the clock, "_BTS" beat the score; the normal game keeps the name alone).
std::string highscore_entry_name(const World& w);
// Offers an entry to the table; it takes its place by score and the table is saved.
void highscore_offer(World& w, const std::string& name, double score);

// ---- the table itself ----
struct HiEntry {
  std::string name;
  double score = 0;
  bool operator==(const HiEntry&) const = default;
};
using HiTable = std::vector<HiEntry>;  // best first, at most kHiPlaces
constexpr size_t kHiPlaces = 10;
// The file's first line; a file without it holds no table.
constexpr const char* kHiVersionLine = "cubimora-highscores 1";
constexpr const char* kHiFile = "hiscore.dat";

// A new entry goes below every entry of an equal score; what falls past the tenth place
// drops out. Returns the place taken (0-based), or -1 when the score did not make it.
int hiscore_insert(HiTable& t, const std::string& name, double score);
// The file form: the version line, then one line per entry: the score, a space, the name
// in quotes. Reading takes any bytes; a file that holds no valid table is an empty table.
std::string hiscore_format(const HiTable& t);
HiTable hiscore_parse(std::string_view bytes);

// The table of this run (read from the file the first time it is needed).
HiTable highscore_table(World& w);
// Empties the table of the run.
void highscore_clear(World& w);
// Deletes the high-score file and leaves the placeholder file in its place.
void highscore_write_placeholder(World& w);

// The leaderboard post of the mode at the end of a game and on the in-game menu: the
// sandbox board in sandbox, the main board in the normal game; none in the other modes.
void highscore_post_mode_board(World& w);

}  // namespace cubi
