// Registration of the custom levels kinds and screens.
#include "game/modules.h"

namespace cubi {

void register_custom_levels(Registry&) {}

}  // namespace cubi
