// Registration of the custom levels kinds and screens.
#include "game/modules.h"
#include "progress/custom_levels.h"

namespace cubi {

void register_custom_levels(Registry& reg) {
  register_custom_level_kinds(reg);
}

}  // namespace cubi
