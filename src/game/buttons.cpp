// The one press feedback, hover and label drawing of every button.
#include "game/buttons.h"

#include "runtime/world.h"
#include "state/feedback.h"

namespace cubi {

// Shared button behaviour: sound and vibration on a press, a hover frame, and a face drawn before
// its label so the text lands on top.
void press_feedback(World& w) {
  vibrate(w, 3);
  sfx(w, w.reg().sound("clickbuttons"));
}

void button_hover(World& w, Entity& e) {
  // On a phone image_index keeps its value.
  if (w.pf.is_phone()) return;
  e.image_index = w.pointer_over(e) ? 1 : 0;
}

void draw_button_label(World& w, const Entity& e, const std::string& label) {
  if (label.empty()) return;
  double cx = e.has_box() ? (e.bbox_left() + e.bbox_right()) / 2 : e.x();
  double cy = e.has_box() ? (e.bbox_top() + e.bbox_bottom()) / 2 : e.y();
  w.draw_text(cx, cy, label, kWhite, HAlign::Center, VAlign::Middle, Font::Normal);
}

void draw_labelled_button(World& w, const Entity& e, const std::string& label) {
  // Same emptiness test as draw_button_label, so plain is set exactly when text follows.
  w.draw_self(e).plain = !label.empty();
  draw_button_label(w, e, label);
}

}  // namespace cubi
