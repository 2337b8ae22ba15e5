// The ten-place high-score table and the entry names by mode.
#pragma once

#include <string>

namespace cubi {

class World;

// The player's name marked by mode ("_SB" sandbox, "_BD" block drop).
std::string highscore_entry_name(const World& w);
// Offers an entry to the table; it takes its place by score and the table is saved.
void highscore_offer(World& w, const std::string& name, double score);

}  // namespace cubi
