// Start-up: the routine that gives the record its values, and the start-up screen's entity.
#pragma once

namespace cubi {

class World;
class Registry;

// Fills the record with its start values and runs the three loaders, in order.
void scrgamestart(World& w);
// What the start-up entity does on creation, short of its alarm: device fields, then
// scrgamestart, then Countbeforecheck 0. The runner's goto uses it before the first screen.
void startup_routine(World& w);

void register_state(Registry& reg);

}  // namespace cubi
