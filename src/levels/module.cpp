// Registration of the levels module's kinds, sprites and screens.
#include "game/modules.h"

namespace cubi {

void register_levels(Registry&) {}

}  // namespace cubi
