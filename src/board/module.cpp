// Registration of the board module's kinds, sprites and screens.
#include "game/modules.h"

namespace cubi {

void register_board(Registry&) {}

}  // namespace cubi
