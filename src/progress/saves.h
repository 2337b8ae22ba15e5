// The stored files: settings, name, statistics. The loaders run once, at start-up.
#pragma once

namespace cubi {

class World;

void load_game_name(World& w);
void load_ach(World& w);
void load_options(World& w);
void save_ach(World& w);
void save_options(World& w);
void save_game_name(World& w);
// The two writers of "global6" share this.
void save_global6(World& w);

}  // namespace cubi
