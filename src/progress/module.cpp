// Registration of the progress module's kinds, sprites and screens.
#include "game/modules.h"
#include "progress/progress_module.h"
#include "progress/saves.h"
#include "runtime/world.h"
#include "state/feedback.h"

namespace cubi {

namespace {
SoundId S_click = -1;
}  // namespace

void press_feedback(World& w) {
  vibrate(w, 3);
  sfx(w, S_click);
}

void button_hover(World& w, Entity& e) {
  if (!w.pf.is_phone()) e.image_index = w.pointer_over(e) ? 1 : 0;
}

void draw_button(World& w, const Entity& e, const char* label) {
  w.draw_self(e).plain = true;
  w.draw_text(e.x() + e.box_w() / 2, e.y() + e.box_h() / 2, label, kWhite, HAlign::Center,
              VAlign::Middle);
}

void register_progress(Registry& reg) {
  S_click = reg.sound("clickbuttons");
  register_achievements(reg);
  register_keyboard(reg);
  register_highscore_screen(reg);
  register_save_notice(reg);
}

}  // namespace cubi
