// The block-look picker: one block per colour; a press moves that colour to its next look.
#include <string>

#include "screens/common.h"
#include "state/colours.h"

namespace cubi::screens {

namespace {

constexpr int kSize = 64;  // the blocks are shown at twice their size

struct Changer {
  const char* kind;
  const char* name;
  double Record::*look;
  KindId id;
};
// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsSkins;
  Changer kChangers[6];  // filled from the colour table when the module registers
  KindId K_text;
};

int colour_of(const World& w, KindId k) {
  const Ids& I = w.reg().ids<Ids>();
  for (int i = 0; i < 6; ++i)
    if (I.kChangers[i].id == k) return i;
  return 0;
}

void changer_create(World& w, Entity& e) {
  w.set_box(e, 0, 0, kSize, kSize);
}

// A game left behind would keep its bar and controller; the red changer clears them.
void red_changer_create(World& w, Entity& e) {
  const CommonIds& ids = common_ids(w);
  changer_create(w, e);
  if (w.exists(ids.level_controller)) {
    w.destroy_all(ids.hud);
    w.destroy_all(ids.level_controller);
  }
}

void changer_step(World& w, Entity& e) {
  e.image_index = look_of(w, colour_of(w, e.kind));
}

void changer_press(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  double& look = w.st.*(I.kChangers[colour_of(w, e.kind)].look);
  look += 1;
  if (look > 2 || look < 0 || look != double(int(look))) look = 0;
}

void changer_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  int c = colour_of(w, e.kind);
  int look = look_of(w, c);
  w.draw_sprite(look_sprite(w, c, look), 0, e.x(), e.y(), 2, 2);
  double cx = e.x() + kSize / 2.0;
  w.draw_text(cx, e.y() + kSize + 8, I.kChangers[c].name, kWhite, HAlign::Center, VAlign::Top,
              Font::Normal);
  w.draw_text(cx, e.y() + kSize + 28, "Look " + std::to_string(look + 1) + " of 3", kSilver,
              HAlign::Center, VAlign::Top, Font::Small);
}

void text_draw(World& w, Entity&) {
  w.draw_text(kScreenW / 2, 64, w.pf.is_phone() ? "Tap a block" : "Click a block", kWhite,
              HAlign::Center, VAlign::Top, Font::Normal);
  w.draw_text(kScreenW / 2, 88, "to change its look in game.", kWhite, HAlign::Center, VAlign::Top,
              Font::Normal);
}

void block_pick_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  w.create(I.K_text, 0, 640);
  for (int i = 0; i < 6; ++i) {
    double x = 64 + (i % 3) * 112;
    double y = 160 + (i / 3) * 176;
    w.create(I.kChangers[i].id, x, y);
  }
  w.create(ids.back, kBackX, kBackY);
}

}  // namespace

void register_skins(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  for (int i = 0; i < 6; ++i) {
    const BlockColour& b = kBlockColours[i];
    I.kChangers[i] = {b.changer_kind, b.label, b.look, kNoKind};
  }
  for (int i = 0; i < 6; ++i)
    I.kChangers[i].id = reg.define(I.kChangers[i].kind)
                            .on(Ev::Create, i == 0 ? red_changer_create : changer_create)
                            .on(Ev::Step, changer_step)
                            .on(Ev::PressOver, changer_press)
                            .on(Ev::Draw, changer_draw)
                            .id;
  I.K_text = reg.define("objDraw_Change_block").on(Ev::Draw, text_draw).id;
  reg.define_screen("block_pick", block_pick_layout, 0x101830);
}

}  // namespace cubi::screens
