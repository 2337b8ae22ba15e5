// The places of the game modules' data: per world in its module slots, and their ids in the
// registry.
#pragma once

namespace cubi {

enum ModuleSlot : int {
  kSlotBoardHints,     // where the board last found the one level or tutorial controller
  kSlotServiceConfig,  // the service configuration file as last read
  kSlotCustomLevels,   // the custom levels read so far and the folder they come from
};

// The places of the modules' ids in the registry (Registry::ids).
enum IdSlot : int {
  kIdsBoard,
  kIdsLevels,
  kIdsScreens,
  kIdsBack,
  kIdsHud,
  kIdsIngameMenu,
  kIdsMainMenu,
  kIdsModes,
  kIdsMusic,
  kIdsOptions,
  kIdsSensitivity,
  kIdsSkins,
  kIdsKeyboard,
  kIdsAchievements,
  kIdsHighscores,
  kIdsSaves,
  kIdsTutorial,
  kIdsCustomLevels,
  kIdsServices,
  kIdsStartup,
};

}  // namespace cubi
