// Registration of the screens module's kinds, sprites and screens.
#include "game/modules.h"
#include "screens/common.h"

namespace cubi {

void register_screens(Registry& reg) {
  using namespace screens;
  register_common(reg);
  register_back(reg);
  register_main_menu(reg);
  register_modes(reg);
  register_options(reg);
  register_difficulty(reg);
  register_music(reg);
  register_sensitivity(reg);
  register_hud(reg);
  register_ingame_menu(reg);
  register_skins(reg);
}

}  // namespace cubi
