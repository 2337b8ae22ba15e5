// Registration of the screens module's kinds, sprites and screens.
#include "game/modules.h"

namespace cubi {

void register_screens(Registry&) {}

}  // namespace cubi
