// The swipe-sensitivity screen: two arrows and a panel with the gauge and the value.
#include "runtime/format.h"
#include "screens/common.h"

namespace cubi::screens {

namespace {

constexpr double kMin = 25, kMax = 755, kStep = 10;
// The span of 730 in steps of 10 makes 73 steps, so 74 pictures cover 25, 35 and so on up to 755,
// with both ends counted.
constexpr int kGaugePictures = int((kMax - kMin) / kStep) + 1;  // one per value
constexpr double kGaugeX = 48, kGaugeY = 56, kGaugeW = 320, kGaugeH = 24;

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsSensitivity;
  KindId K_left, K_right, K_info;
  SpriteId S_frame, S_fill;
};

void right_press(World& w, Entity&) {
  press_feedback(w);
  if (w.st.swipesens < kMax) {
    w.st.swipesens += kStep;
    if (w.st.swipesens > kMax) w.st.swipesens = kMax;
  }
}

void left_press(World& w, Entity&) {
  press_feedback(w);
  // At 25 this test still passes: the value drops to 15 and the clamp below lifts it back to 25.
  // The clamp is what holds the lower bound, so a press at the lowest value changes nothing.
  if (w.st.swipesens > kMin - 1) {
    w.st.swipesens -= kStep;
    if (w.st.swipesens < kMin) w.st.swipesens = kMin;
  }
}

// The fill's last picture stands for the lowest value and its first for the highest.
int gauge_picture(double sens) {
  // For example 755 gives picture 0, 400 gives 35 (35.5 cut down) and 25 gives 73. The clamp on
  // the next line keeps a stored value outside the range, such as 800, on a picture that exists.
  int p = int((kMax - sens) / kStep);
  return p < 0 ? 0 : p >= kGaugePictures ? kGaugePictures - 1 : p;
}

void info_draw(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  draw_panel(w, 8, 128);
  w.draw_text(kScreenW / 2, 20, "Set the swipe sensitivity of blocks. ", kYellow, HAlign::Center,
              VAlign::Top, Font::Small);
  w.draw_sprite(I.S_frame, 0, kGaugeX, kGaugeY);
  w.draw_sprite(I.S_fill, gauge_picture(w.st.swipesens), kGaugeX, kGaugeY);
  w.draw_text(kScreenW / 2, 328, "More: a swipe may start farther", kSilver, HAlign::Center,
              VAlign::Top, Font::Normal);
  w.draw_text(kScreenW / 2, 352, "from the block you touch.", kSilver, HAlign::Center, VAlign::Top,
              Font::Normal);
  w.draw_text(kScreenW / 2, 92, format_number(w.st.swipesens), kWhite, HAlign::Center, VAlign::Top,
              Font::Normal);
}

void sensitivity_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  w.create(I.K_info, 0, 640);
  w.create(I.K_left, 48, 200);
  w.create(I.K_right, 272, 200);
  w.create(ids.back, kBackX, kBackY);
}

}  // namespace

void register_sensitivity(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.S_frame = reg.define_sprite("spr_sens_gauge_frame", int(kGaugeW), int(kGaugeH));
  // The Gauge branch of ArtPainter::paint_frame draws frame 0 full and shortens the bar with each
  // later frame, which is the order gauge_picture counts in. Changing one direction means changing
  // the other.
  I.S_fill = reg.define_sprite("spr_sens_gauge_fill", int(kGaugeW), int(kGaugeH), kGaugePictures);
  I.K_left = define_button(reg, "objsensleft", "spr_btn_arrow_left", 96, 96, "Less", left_press).id;
  I.K_right =
      define_button(reg, "objsensright", "spr_btn_arrow_right", 96, 96, "More", right_press).id;
  I.K_info = reg.define("objswipesensinfo").on(Ev::Draw, info_draw).id;
  reg.define_screen("sensitivity", sensitivity_layout, 0x101830);
}

}  // namespace cubi::screens
