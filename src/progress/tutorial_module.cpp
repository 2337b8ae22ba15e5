// Registration of the tutorial kinds and screens.
#include "game/modules.h"

namespace cubi {

void register_tutorial(Registry&) {}

}  // namespace cubi
