// Registration of the services module's kinds, sprites and screens.
#include "game/modules.h"

namespace cubi {

void register_services(Registry&) {}

}  // namespace cubi
