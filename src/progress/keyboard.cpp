// The Name_Entry screen: the on-screen keyboard with its caps and symbols states, the name
// texts, the re-enter button, and the options screen's button that leads here. The keyboard
// edits the runtime's typed-text buffer, which a desktop's own keyboard also feeds.
#include <cmath>
#include <string>

#include "game/buttons.h"
#include "game/fields.h"
#include "game/slots.h"
#include "progress/ini.h"
#include "progress/progress_module.h"
#include "progress/saves.h"
#include "progress/saves_detail.h"
#include "runtime/world.h"
#include "services/config.h"
#include "state/feedback.h"

namespace cubi {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsKeyboard;
  KindId K_parent, K_keyboard, K_key, K_caps, K_alt, K_delete, K_space, K_newline;
  KindId K_enter_name, K_reenter, K_inv_reenter, K_back, K_inv_back, K_info;
  KindId K_controller, K_hud;
  SpriteId S_keyface, S_wideface, S_spaceface, S_hint, S_capsicon, S_deleteicon, S_entericon;
  SpriteId S_picture;
  SoundId S_click, S_type;
  ScreenId SC_name_entry;
};

// Keyboard
constexpr FieldId F_capsLock = fid("capsLock");
constexpr FieldId F_altLock = fid("altLock");
constexpr FieldId F_holdTimer = fid("holdTimer");
constexpr FieldId F_keyboardWidth = fid("keyboardWidth");
constexpr FieldId F_keyboardHeight = fid("keyboardHeight");
constexpr FieldId F_open = fid("open");  // the keyboard opened (and so owns the typed text)
// Every key: its centre's offset from the keyboard's origin and its size, in pixels.
constexpr FieldId F_offx = fid("offx");
constexpr FieldId F_offy = fid("offy");
constexpr FieldId F_kw = fid("kw");
constexpr FieldId F_kh = fid("kh");
constexpr FieldId F_pressed = fid("pressed");
// Character keys: the three characters (Unicode code points) and the one typed now.
constexpr FieldId F_letter = fid("letter");
constexpr FieldId F_alt1 = fid("alt1");
constexpr FieldId F_alt2 = fid("alt2");
constexpr FieldId F_currentKey = fid("currentKey");

// The keyboard is laid out in an 800 x 240 design space and drawn 386 x 259 pixels.
constexpr double kWidth = 386, kHeight = 259;
double dx(double v) {
  return std::round(v * kWidth / 800);
}
double dy(double v) {
  return std::round(v * kHeight / 240);
}
constexpr double kOriginX = 16, kOriginY = 386;

const char* const kLetters = "qwertyuiopasdfghjklzxcvbnm";
// The two symbol sets, one character per letter key in the order of kLetters.
const unsigned kSet1Points[26] = {'1', '2', '3', '4', '5', '6', '7', '8', '9',  '0', '@', '$', '%',
                                  '&', '*', '-', '+', '(', ')', '!', '"', '\'', ':', ';', '/', '?'};
const unsigned kSet2Points[26] = {'~', '`',    '|',    0x2022, 0x221A, 0x03C0, 0x00F7, 0x00D7, '{',
                                  '}', 0x00A3, 0x00A2, 0x20AC, 0x00B0, '^',    '_',    '=',    '[',
                                  ']', 0x2122, 0x00AE, 0x00A9, 0x00B6, '\\',   '<',    '>'};

std::string char_text(double cp) {
  std::string s;
  if (cp > 0) utf8_append(s, unsigned(cp));
  return s;
}

Entity* keyboard(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  return w.first(I.K_keyboard);
}

std::string& typed(World& w) {
  return w.keyboard_string;
}

// While the keyboard is open the name follows the typed text; no text reads as "Guest".
void name_from_typed(World& w) {
  w.st.addedtext = typed(w).empty() ? "Guest" : typed(w);
}

bool held_inside(World& w, const Entity& e) {
  return w.mouse_down && w.pointer_over(e);
}

// ---- the parts' common ending ----

void part_end(World& w, Entity& e) {
  if (w.st.endkeyboard == 2) w.destroy(e);
}

// A key whose centre sits (ox, oy) pixels from the keyboard's origin; sizes in design units.
Entity& make_key(World& w, KindId k, double ox, double oy, double width, double height) {
  Entity& e = w.create(k, kOriginX + ox, kOriginY + oy);
  e.set(F_offx, ox);
  e.set(F_offy, oy);
  e.set(F_kw, dx(width));
  e.set(F_kh, dy(height));
  w.set_box(e, -dx(width) / 2, -dy(height) / 2, dx(width), dy(height));
  return e;
}

void make_char_key(World& w, double ox, double oy, unsigned letter, unsigned a1, unsigned a2) {
  const Ids& I = w.reg().ids<Ids>();
  Entity& e = make_key(w, I.K_key, ox, oy, 74, 54);
  e.set(F_letter, letter);
  e.set(F_alt1, a1);
  e.set(F_alt2, a2);
  e.set(F_currentKey, letter);
}

// A row of letter keys: its first centre and the step between centres are each converted
// from design units on their own, so every key of a row is the same number of pixels apart.
void make_row(World& w, double first_x, double y, int from, int count) {
  for (int i = 0; i < count; ++i)
    make_char_key(w, dx(first_x) + dx(78) * i, dy(y), kLetters[from + i], kSet1Points[from + i],
                  kSet2Points[from + i]);
}

// ---- obj_keyboard ----

void keyboard_create(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  e.set(F_keyboardWidth, kWidth);
  e.set(F_keyboardHeight, kHeight);
  if (w.st.addedtext != "Guest") {
    // A name is already set: the keyboard does not open and goes at the end of the frame.
    w.st.drawkeyboard = 0;
    w.st.endkeyboard = 2;
    return;
  }
  if (w.st.drawkeyboard == 0) {
    w.destroy_all(I.K_parent);
    return;
  }
  w.st.endkeyboard = 0;
  e.set(F_open, 1);
  e.set(F_capsLock, 0);
  e.set(F_altLock, 0);
  e.set(F_holdTimer, 0);
  // The text typed last comes back; what was typed on other screens does not.
  typed(w) = w.st.keyboardtext;
  w.typing = true;
  make_row(w, 50, 28, 0, 10);
  make_row(w, 88, 88, 10, 9);
  make_row(w, 166, 148, 19, 7);
  make_key(w, I.K_caps, dx(70), dy(148), 104, 54);
  make_key(w, I.K_delete, dx(725), dy(148), 104, 54);
  make_key(w, I.K_alt, dx(100), dy(208), 104, 54);
  make_char_key(w, dx(200), dy(208), ',', ',', ',');
  make_key(w, I.K_space, dx(400), dy(208), 304, 54);
  make_char_key(w, dx(600), dy(208), '.', '.', '.');
  make_key(w, I.K_newline, dx(700), dy(208), 104, 54);
}

void keyboard_destroy(World& w, Entity& e) {
  if (e.get(F_open) != 1) return;
  w.st.keyboardtext = typed(w);
  w.typing = false;
}

void keyboard_begin(World& w, Entity& e) {
  w.set_pos(e, kOriginX, kOriginY);
}

void enter_pressed(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  sfx(w, I.S_click);
  if (w.pf.device() == DeviceKind::Android)
    w.pf.games_post_achievement(service_achievement_id(w, 1), 100);
  name_from_typed(w);
  save_game_name(w);
}

void enter_released(World& w) {
  w.st.drawkeyboard = 0;
  w.st.endkeyboard = 2;
  vibrate(w, 3);
}

void keyboard_step(World& w, Entity& e) {
  if (w.st.endkeyboard == 2 || e.get(F_open) != 1) return;
  e.set(F_holdTimer, w.mouse_down ? e.get(F_holdTimer) + 14 : 10);
  // A desktop's keys feed the same text: printable characters only, five at most.
  std::string& t = typed(w);
  t = clean_name(t, kNameChars);
  if (w.key_pressed(Key::Backspace)) utf8_pop_back(t);
  w.typing = true;
  name_from_typed(w);
  w.st.keyboardtext = t;
  if (w.key_pressed(Key::Enter)) {
    enter_pressed(w);
    enter_released(w);
  }
}

void keyboard_draw(World& w, Entity& e) {
  if (e.get(F_open) != 1) return;
  w.draw_rect(112, 200, 272, 236, kSilver);
  w.draw_text(192, 210, typed(w), kDarkRed, HAlign::Center);
}

// ---- the keys ----

void key_begin(World& w, Entity& e) {
  if (Entity* kb = keyboard(w)) w.set_pos(e, kb->x() + e.get(F_offx), kb->y() + e.get(F_offy));
}

void key_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  sfx(w, I.S_click);
}

void charkey_step(World& w, Entity& e) {
  Entity* kb = keyboard(w);
  if (!kb) return;
  if (typed(w).empty()) kb->set(F_capsLock, 1);
  bool caps = kb->get(F_capsLock) == 1;
  double cp;
  if (kb->get(F_altLock) == 1) {
    cp = caps ? e.get(F_alt2) : e.get(F_alt1);
  } else {
    cp = e.get(F_letter);
    if (caps && cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  }
  e.set(F_currentKey, cp);
  e.set(F_pressed, held_inside(w, e));
}

void charkey_release(World& w, Entity& e) {
  Entity* kb = keyboard(w);
  if (!kb) return;
  if (utf8_length(typed(w)) < kNameChars) {
    utf8_append(typed(w), unsigned(e.get(F_currentKey)));
    if (kb->get(F_altLock) == 0) kb->set(F_capsLock, 0);
    vibrate(w, 3);
  }
  name_from_typed(w);
}

void draw_face(World& w, const Entity& e, SpriteId face, bool lit) {
  w.draw_sprite(face, lit ? 1 : 0, e.x() - e.get(F_kw) / 2, e.y() - e.get(F_kh) / 2);
}

void draw_icon(World& w, const Entity& e, SpriteId icon, int frame) {
  const SpriteDef& d = w.reg().sprite_def(icon);
  w.draw_sprite(icon, frame, e.x() - d.w / 2.0, e.y() - d.h / 2.0);
}

void label(World& w, const Entity& e, const std::string& text, double scale = 1) {
  w.draw_text(e.x(), e.y(), text, kWhite, HAlign::Center, VAlign::Middle, Font::Normal, scale);
}

void charkey_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  bool pressed = e.get(F_pressed) == 1;
  draw_face(w, e, I.S_keyface, pressed);
  label(w, e, char_text(e.get(F_currentKey)));
  Entity* kb = keyboard(w);
  if (pressed && kb && kb->get(F_holdTimer) > 30) {
    // The preview bubble above the key, the character larger inside it.
    const double kh = e.get(F_kh);
    w.draw_sprite(I.S_hint, 0, e.x() - dx(94) / 2, e.y() - 2 * kh);
    w.draw_text(e.x(), e.y() - 1.5 * kh, char_text(e.get(F_currentKey)), kWhite, HAlign::Center,
                VAlign::Middle, Font::Normal, 1.5);
  }
}

// A key that only shows whether it is held.
void held_step(World& w, Entity& e) {
  e.set(F_pressed, held_inside(w, e));
}

void caps_release(World& w, Entity&) {
  if (Entity* kb = keyboard(w)) kb->set(F_capsLock, kb->get(F_capsLock) == 1 ? 0 : 1);
  vibrate(w, 3);
}

void caps_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  Entity* kb = keyboard(w);
  if (!kb) return;
  bool caps = kb->get(F_capsLock) == 1, alt = kb->get(F_altLock) == 1;
  bool held = e.get(F_pressed) == 1;
  draw_face(w, e, I.S_wideface, !alt && (caps != held));
  if (!alt)
    draw_icon(w, e, I.S_capsicon, caps ? 1 : 0);
  else
    label(w, e, caps ? "?123" : "=\\<");
}

void alt_release(World& w, Entity&) {
  if (Entity* kb = keyboard(w)) {
    kb->set(F_altLock, kb->get(F_altLock) == 1 ? 0 : 1);
    kb->set(F_capsLock, 0);
  }
  vibrate(w, 3);
}

void alt_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  Entity* kb = keyboard(w);
  draw_face(w, e, I.S_wideface, e.get(F_pressed) == 1);
  label(w, e, kb && kb->get(F_altLock) == 1 ? "ABC" : "?123");
}

void space_release(World& w, Entity&) {
  if (utf8_length(typed(w)) < kNameChars) typed(w) += ' ';
  vibrate(w, 3);
  name_from_typed(w);
}

void space_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  draw_face(w, e, I.S_spaceface, e.get(F_pressed) == 1);
}

void delete_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  bool held = held_inside(w, e);
  e.set(F_pressed, held);
  if (!held) {
    e.set(F_holdTimer, 0);
    return;
  }
  // Held down, it repeats: first on the 41st frame, then every 10 frames.
  e.set(F_holdTimer, e.get(F_holdTimer) + 1);
  if (e.get(F_holdTimer) > 40) {
    e.set(F_holdTimer, e.get(F_holdTimer) - 10);
    utf8_pop_back(typed(w));
    w.pf.sound_play(I.S_type);
    name_from_typed(w);
  }
}

void delete_release(World& w, Entity&) {
  utf8_pop_back(typed(w));
  vibrate(w, 3);
  name_from_typed(w);
}

void delete_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  draw_face(w, e, I.S_wideface, e.get(F_pressed) == 1);
  draw_icon(w, e, I.S_deleteicon, 0);
}

void newline_press(World& w, Entity&) {
  enter_pressed(w);
}
void newline_release(World& w, Entity&) {
  enter_released(w);
}

void newline_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  draw_face(w, e, I.S_wideface, e.get(F_pressed) == 1);
  draw_icon(w, e, I.S_entericon, 0);
}

// ---- the name-entry screen's other entities ----

void info_normalise(World& w, Entity&) {
  if (w.st.addedtext.empty()) w.st.addedtext = "Guest";
}

void info_draw(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawkeyboard == 1) {
    w.draw_text(208, 112, "Please enter your name", kWhite, HAlign::Center);
    const SpriteDef& d = w.reg().sprite_def(I.S_picture);
    w.draw_sprite(I.S_picture, 0, 208 - d.w / 2.0, 140);
  } else {
    w.draw_text(150, 160, "Name entered", kWhite, HAlign::Center);
    w.draw_text(290, 160, w.st.addedtext, kWhite, HAlign::Center);
  }
}

void enter_name_press(World& w, Entity& e) {
  press_feedback(w);
  w.st.drawkeyboard = 1;
  w.set_alarm(e, 0, 8);
}

void reenter_create(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  // A game left behind must not keep running under the keyboard.
  if (w.count(I.K_controller) == 1) w.destroy(*w.first(I.K_controller));
  if (w.count(I.K_hud) == 1) w.destroy(*w.first(I.K_hud));
}

void reenter_begin(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawkeyboard == 1) w.change_kind(e, I.K_inv_reenter);
}

void reenter_press(World& w, Entity& e) {
  press_feedback(w);
  w.st.addedtext = "Guest";
  w.set_alarm(e, 0, 6);
}

void reenter_alarm(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  w.st.drawkeyboard = 1;
  w.create(I.K_keyboard, kOriginX, kOriginY);
}

void inv_reenter_begin(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawkeyboard == 0 && !w.exists(I.K_reenter)) w.change_kind(e, I.K_reenter);
}

void inv_back_begin(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawkeyboard == 0 && !w.exists(I.K_back)) w.change_kind(e, I.K_back);
}

void name_entry_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  w.create(I.K_info, 0, 0);
  w.create(I.K_reenter, 104, 240);
  w.create(I.K_back, 104, 600);
  w.create(I.K_keyboard, kOriginX, kOriginY);
}

}  // namespace

void register_keyboard(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.S_click = reg.sound("clickbuttons");
  I.S_type = reg.sound("snd_type");
  I.SC_name_entry = reg.screen("Name_Entry");
  I.K_controller = reg.kind("obj_setep_block");
  I.K_hud = reg.kind("obj_Game_HUD");
  I.K_back = reg.kind("objback");

  I.S_keyface = reg.define_sprite("spr_key", int(dx(74)), int(dy(54)), 2);
  I.S_wideface = reg.define_sprite("spr_key_wide", int(dx(104)), int(dy(54)), 2);
  I.S_spaceface = reg.define_sprite("spr_key_space", int(dx(304)), int(dy(54)), 2);
  I.S_hint = reg.define_sprite("spr_hint", int(dx(94)), int(dy(84)), 1);
  I.S_capsicon = reg.define_sprite("spr_key_caps", 24, 24, 2);
  I.S_deleteicon = reg.define_sprite("spr_key_delete", 24, 24, 1);
  I.S_entericon = reg.define_sprite("spr_enterkey", 24, 24, 1);
  I.S_picture = reg.define_sprite("spr_name_entry", 64, 48, 1);

  I.K_parent = reg.kind("objKeyboardParent");
  reg.define("objKeyboardParent").on(Ev::EndStep, part_end);
  I.K_keyboard = reg.kind("obj_keyboard");
  reg.define("obj_keyboard", 0, I.K_parent)
      .with_depth(-10)
      .on(Ev::Create, keyboard_create)
      .on(Ev::Destroy, keyboard_destroy)
      .on(Ev::BeginStep, keyboard_begin)
      .on(Ev::Step, keyboard_step)
      .on(Ev::Draw, keyboard_draw);
  // Every key is a part of the keyboard drawn over it, following it, clicking when pressed.
  const struct {
    const char* name;
    KindId* id;
    Handler step, press, release, draw;
  } keys[] = {
      {"obj_key", &I.K_key, charkey_step, key_press, charkey_release, charkey_draw},
      {"obj_capslock", &I.K_caps, held_step, key_press, caps_release, caps_draw},
      {"obj_altlock", &I.K_alt, held_step, key_press, alt_release, alt_draw},
      {"obj_delete", &I.K_delete, delete_step, key_press, delete_release, delete_draw},
      {"obj_space", &I.K_space, held_step, key_press, space_release, space_draw},
      {"obj_newline", &I.K_newline, held_step, newline_press, newline_release, newline_draw},
  };
  for (const auto& k : keys) {
    *k.id = reg.kind(k.name);
    reg.define(k.name, 0, I.K_parent)
        .with_depth(-20)
        .on(Ev::BeginStep, key_begin)
        .on(Ev::Step, k.step)
        .on(Ev::PressOver, k.press)
        .on(Ev::ReleaseOver, k.release)
        .on(Ev::Draw, k.draw);
  }

  I.K_info = reg.kind("objDraw_name_entry_info");
  reg.define("objDraw_name_entry_info")
      .on(Ev::Create, info_normalise)
      .on(Ev::Step, info_normalise)
      .on(Ev::Draw, info_draw);

  I.K_enter_name = reg.kind("objEnter_name");
  reg.define("objEnter_name")
      .with_sprite(reg.define_sprite("spr_btn_entername", 184, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::PressOver, enter_name_press)
      .on_alarm(0, [](World& w, Entity&) { w.goto_screen(w.reg().ids<Ids>().SC_name_entry); })
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Enter Name"); });

  const SpriteId reenter_face = reg.define_sprite("spr_btn_reentername", 208, 48, 2);
  I.K_reenter = reg.kind("objReenter_name");
  reg.define("objReenter_name")
      .with_sprite(reenter_face)
      .on(Ev::Step, button_hover)
      .on(Ev::Create, reenter_create)
      .on(Ev::BeginStep, reenter_begin)
      .on(Ev::PressOver, reenter_press)
      .on_alarm(0, reenter_alarm)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Re-enter Name"); });
  I.K_inv_reenter = reg.kind("objInv_nameentry");
  // The placeholders keep the button's box and look but draw nothing and take no press.
  reg.define("objInv_nameentry")
      .on(Ev::BeginStep, inv_reenter_begin)
      .on(Ev::Draw, [](World&, Entity&) {});

  I.K_inv_back = reg.kind("objinvBack");
  reg.define("objinvBack").on(Ev::BeginStep, inv_back_begin).on(Ev::Draw, [](World&, Entity&) {});

  reg.define_screen("Name_Entry", name_entry_layout, 0x101830);
}

}  // namespace cubi
