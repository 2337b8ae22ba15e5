// The play screens' bottom bar, the touch marker (spark trail) and the block looks they show.
#include "game/fields.h"
#include "game/slots.h"
#include "runtime/format.h"
#include "screens/common.h"
#include "state/colours.h"

namespace cubi::screens {

namespace {

// Draws the status bar from the game record on every frame and leaves a spark trail under the
// finger or mouse. Creating the HUD also prepares the play screen: it stops the menu music, picks
// or restores the backdrops and adds the touch marker when the setting wants one. The marker keeps
// its own pressed flag, set and cleared by the press and release events and read by its Step and
// Draw. look_of and look_sprite together turn a colour's saved look into a picture.
constexpr FieldId F_touchx = fid("touchx");
constexpr FieldId F_touchy = fid("touchy");
constexpr FieldId F_touched = fid("screentouched");

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsHud;
  KindId K_hints;
  SpriteId S_bar, S_score, S_lives, S_level, S_target, S_sample;
  SpriteId S_looks[6][3];
};

// ---- HUD

void hud_create(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  if (w.pf.sound_playing(ids.main_music)) w.pf.sound_stop(ids.main_music);
  // 0 means no game track is chosen, so the first one is taken.
  if (w.st.musicplaying == 0) w.st.musicplaying = 1;
  if (!w.exists(ids.touch) && w.st.swipetracer < 3) create_touch_marker(w);
  if (w.st.tutorial != 1) {
    auto layer = [&](double v) -> Backdrop* {
      // Accepts only whole numbers within the layer range: 2 gives layer 2, while -1 or 2.5 gives
      // null and is skipped. The range is tested first, so the conversion to int cannot overflow.
      return v >= 0 && v < kBackdropLayers && v == double(int(v)) ? &w.backdrop[size_t(v)]
                                                                  : nullptr;
    };
    // The old pair must be hidden before a new one is picked, or its layers would stay visible
    // beneath the new ones.
    for (double v : {w.st.pickedbg, w.st.pickedbgsmoke})
      if (Backdrop* b = layer(v)) b->visible = false;
    // Picks once and then keeps the pair when the HUD is created again; newgame_create clears the
    // flag so that the next game picks anew.
    if (w.st.drawbgonceperlvl == 0) {
      w.st.pickedbg = w.rng.below(4);
      // The offset of 4 keeps the smoke layer apart from the background layer chosen above.
      w.st.pickedbgsmoke = 4 + w.rng.below(4);
      w.st.drawbgonceperlvl = 1;
    }
    if (Backdrop* b = layer(w.st.pickedbg)) b->visible = true;
    if (Backdrop* b = layer(w.st.pickedbgsmoke)) {
      b->visible = true;
      b->hspeed = 0.2;
      b->vspeed = 0.2;
    }
  }
  if (w.st.firsttimetutoral == 0) w.create(I.K_hints, 0, 0);
}

// Colour counters shown: red, light blue and green always, then one more colour at
// difficulties 3, 5 and 7.
int counters_shown(double diff) {
  // The result runs from 3 to 6, so hud_draw never indexes beyond the six colours: difficulty 4
  // gives 4 counters and difficulty 8 gives 6.
  int n = 3;
  if (diff > 2) ++n;
  if (diff > 4) ++n;
  if (diff > 6) ++n;
  return n;
}

void hud_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  w.set_pos(e, 0, 640);
  const Record& st = w.st;
  w.draw_sprite(I.S_bar, 0, 0, 608);
  w.draw_sprite(I.S_score, 0, 12, 608);
  w.draw_text(100, 612, format_number(st.score), kYellow);
  w.draw_sprite(I.S_lives, 0, 16, 640);
  w.draw_text(30, 643, format_number(st.blocktotallives), kWhite);
  w.draw_sprite(I.S_level, 0, 347, 610);
  w.draw_text(374, 638, format_number(st.BlockMainCountLvls), kYellow);
  int shown = counters_shown(st.diffsetting);
  for (int i = 0; i < shown; ++i) {
    w.draw_sprite(look_sprite(w, i, look_of(w, i)), 0, 90 + 40 * i, 640, 0.5, 0.5);
    w.draw_text(106 + 40 * i, 644, format_number(st.*kBlockColours[i].count), kWhite, HAlign::Left,
                VAlign::Top, Font::Small);
  }
  // The name has 56 pixels before the level picture; a long one is drawn smaller to fit.
  size_t chars = 0;
  // Counts characters rather than bytes by skipping UTF-8 continuation bytes, so an accented
  // letter stored in two bytes counts once.
  for (unsigned char c : st.addedtext) chars += (c & 0xC0) != 0x80;
  // Up to four characters keep full size; five are drawn at 0.9 and nine at 0.5.
  double fit = chars > 4 ? 4.5 / double(chars) : 1.0;
  w.draw_text(290, 608, st.addedtext, kYellow, HAlign::Left, VAlign::Top, Font::Large, fit);
  if (st.beatscore == 1) {
    w.draw_sprite(I.S_target, 0, 134, 608);
    w.draw_text(210, 615, format_number(st.scoretobeat1), kYellow);
  }
}

// ---- touch marker

void touch_create(World&, Entity& e) {
  e.set(F_touchx, 0);
  e.set(F_touchy, 0);
  e.set(F_touched, 0);
}

void touch_step(World& w, Entity& e) {
  // 3 switches the marker off, so a marker already on the screen goes as soon as the setting
  // changes.
  if (w.st.swipetracer == 3) {
    w.destroy(e);
    return;
  }
  if (e.get(F_touched) == 1) {
    e.set(F_touchx, w.mouse_x);
    e.set(F_touchy, w.mouse_y);
  }
}

void touch_press(World&, Entity& e) {
  e.set(F_touched, 1);
}
void touch_release(World&, Entity& e) {
  e.set(F_touched, 0);
}

void touch_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  const double t = w.st.swipetracer;
  if (e.get(F_touched) == 1 && (t == 0 || t == 1 || t == 2)) {
    FxSize size = t == 0 ? FxSize::Small : t == 1 ? FxSize::Medium : FxSize::Large;
    w.pf.effect(Fx::Spark, size, w.mouse_x, w.mouse_y, kSilver, true);
  }
  // The options screen shows the sample without a touch. The test for 0, 1 or 2 also guards the
  // index into names.
  if ((t == 0 || t == 1 || t == 2) && w.screen_name() == "options") {
    static const char* const names[] = {"Small Marker", "Medium Marker", "Large Marker"};
    w.draw_sprite(I.S_sample, int(t), 96, 496);
    w.draw_text(136, 504, names[int(t)], kSilver);
  }
}

}  // namespace

SpriteId look_sprite(const World& w, int colour, int look) {
  const Ids& I = w.reg().ids<Ids>();
  // Out-of-range arguments fall back to the first entry, which keeps the table access within its
  // bounds.
  if (colour < 0 || colour > 5) colour = 0;
  if (look < 0 || look > 2) look = 0;
  return I.S_looks[colour][look];
}

int look_of(const World& w, int colour) {
  double v = colour >= 0 && colour < 6 ? w.st.*kBlockColours[colour].look : 0;
  // Any saved value other than 1 or 2 counts as look 0, so the result is always a valid look.
  return v == 1 ? 1 : v == 2 ? 2 : 0;
}

void register_hud(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  for (int c = 0; c < 6; ++c)
    for (int l = 0; l < 3; ++l) I.S_looks[c][l] = reg.sprite(kBlockColours[c].looks[l]);
  I.S_bar = reg.define_sprite("spr_hud_bar", int(kScreenW), 64);
  I.S_score = reg.define_sprite("spr_hud_score_label", 80, 24);
  I.S_lives = reg.define_sprite("spr_hud_lives", 12, 16);
  I.S_level = reg.define_sprite("spr_hud_level_label", 24, 24);
  I.S_target = reg.define_sprite("spr_hud_target_label", 72, 24);
  // One frame for each marker size, chosen by the setting's value 0 to 2 in touch_draw.
  I.S_sample = reg.define_sprite("spr_marker_sample", 32, 32, 3);
  I.K_hints = reg.kind("objfirst_time_hints");

  reg.define("obj_Game_HUD")
      .drawn_on(Layer::Hud)
      .with_depth(-5)
      .on(Ev::Create, hud_create)
      .on(Ev::Draw, hud_draw);
  reg.define("objScreen_touch")
      .drawn_on(Layer::Hud)
      .with_depth(-30)
      .on(Ev::Create, touch_create)
      .on(Ev::Step, touch_step)
      .on(Ev::PressAny, touch_press)
      .on(Ev::ReleaseAny, touch_release)
      .on(Ev::Draw, touch_draw);
}

}  // namespace cubi::screens
