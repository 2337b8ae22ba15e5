// The stored files: settings, name, statistics. The loaders run once, at start-up.
#pragma once

#include <string>

namespace cubi {

class Registry;
class World;

void load_game_name(World& w);
void load_ach(World& w);
void load_options(World& w);
void save_ach(World& w);
void save_options(World& w);
void save_game_name(World& w);
// The two writers of "global6" share this.
void save_global6(World& w);

// The line that tells the player which stored files are not being kept (a file that cannot
// be read and is left alone, a failed write, no save folder); empty when all are kept.
std::string unsaved_line(World& w);
// Puts that line on the screen (at the top, over everything) while there is one to say.
void show_save_notice(World& w);
void register_save_notice(Registry& reg);

}  // namespace cubi
