// Registration of the progress module's kinds, sprites and screens.
#include "game/modules.h"
#include "progress/progress_module.h"
#include "progress/saves.h"
#include "runtime/world.h"

namespace cubi {

void register_progress(Registry& reg) {
  register_achievements(reg);
  register_keyboard(reg);
  register_highscore_screen(reg);
  register_save_notice(reg);
}

}  // namespace cubi
