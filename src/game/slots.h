// The places of the game modules' per-world data in a world's module slots.
#pragma once

namespace cubi {

enum ModuleSlot : int {
  kSlotBoardHints,     // where the board last found the one level or tutorial controller
  kSlotServiceConfig,  // the service configuration file as last read
};

}  // namespace cubi
