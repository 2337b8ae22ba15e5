// Registration of the tutorial kinds and screens.
#include "game/modules.h"
#include "progress/tutorial.h"

namespace cubi {

void register_tutorial(Registry& reg) {
  register_tutorial_kinds(reg);
}

}  // namespace cubi
