// Registration of the progress module's kinds, sprites and screens.
#include "game/modules.h"

namespace cubi {

void register_progress(Registry&) {}

}  // namespace cubi
