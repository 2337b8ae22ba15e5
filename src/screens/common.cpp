// Press feedback, labelled buttons, lamps, panels and the touch-marker helpers.
#include "screens/common.h"

#include <vector>

#include "game/fields.h"
#include "state/feedback.h"

namespace cubi::screens {

namespace {

// Gives the menu and play screens one way to build buttons, show lamps and handle the music.
// register_common fills CommonIds in the registry, and the helpers read sounds, kinds and labels
// back through common_ids. define_button stores a label under its kind's id, and draw_button finds
// it again by the entity's kind. Toggles place a lamp from their Step and the lamp removes itself
// a frame later, so the picture follows the setting without any link between the two.
constexpr FieldId F_born = fid("lampborn");
// Lamps show over every button, the pause menu's included.
constexpr int kLampDepth = -2200;  // in front of every button, the in-game menu's included

// A lamp lives for one frame: the frame after it was placed, it goes.
// A lamp has no box: it is only a picture and must never get in the way of a press or a
// sliding block.
void lamp_create(World& w, Entity& e) {
  e.set(F_born, double(w.frame()));
  w.set_box(e, 0, 0, 0, 0);
}
void lamp_step(World& w, Entity& e) {
  // The strict comparison spares a lamp whose Step runs in the frame that created it: born in
  // frame 10, it goes at the Step of frame 11.
  if (double(w.frame()) > e.get(F_born)) w.destroy(e);
}

// The heading of a menu screen, by screen.
void title_draw(World& w, Entity&) {
  // A screen without a row here gets no heading, even if it creates the title entity.
  static const struct {
    const char* screen;
    const char* title;
  } titles[] = {{"options", "Options"},
                {"Music_options", "Music"},
                {"pick_music", "Pick a track"},
                {"Custom_Level", "Custom levels"}};
  for (const auto& t : titles)
    if (w.screen_name() == t.screen)
      w.draw_text(kScreenW / 2, 16, t.title, kWhite, HAlign::Center, VAlign::Top, Font::Large);
}

}  // namespace

// The position has no effect on the heading, as title_draw writes at fixed coordinates.
void create_title(World& w) {
  w.create(common_ids(w).title, 0, 640);
}

Entity& create_centred(World& w, KindId k, double cx, double y) {
  Entity& e = w.create(k, cx, y);
  // The width is known only once the entity exists, so it is created at cx and then moved left by
  // half its box: 200 wide at cx 300 ends at x 200. A Create handler may already have destroyed
  // it, as remove_on_desktop does, hence the alive test.
  if (e.alive && e.has_box()) w.set_pos(e, cx - e.box_w() / 2, y);
  return e;
}

void press_feedback(World& w) {
  const CommonIds& ids = common_ids(w);
  vibrate(w, 3);
  sfx(w, ids.click);
}

void sound_toggle_press(World& w, Entity&) {
  const CommonIds& ids = common_ids(w);
  vibrate(w, 3);
  // 1 is on and 2 is off, as in the lamp of the in-game sound switch; another value stays as it
  // is. press_feedback is not used because it would request a click in both directions.
  if (w.st.gamesound == 2) {
    w.st.gamesound = 1;
    sfx(w, ids.click);
  } else if (w.st.gamesound == 1) {
    w.st.gamesound = 2;
  }
}

void remove_on_desktop(World& w, Entity& e) {
  if (!w.pf.is_phone()) w.destroy(e);
}

KindDef& define_button(Registry& reg, const char* kind, const char* sprite, int w, int h,
                       const char* label, Handler press, int frames) {
  KindDef& d =
      reg.define(kind).with_sprite(reg.define_sprite(sprite, w, h, frames)).with_depth(-10);
  // The id indexes the table directly, so it must stay below kMaxKinds, the table's size. A null
  // label is stored as empty, which draws no text.
  reg.ids<CommonIds>().labels[size_t(d.id)] = label ? label : "";
  d.on(Ev::Draw, draw_button).on(Ev::Step, button_hover);
  if (press) d.on(Ev::PressOver, press);
  return d;
}

const std::string& button_label(const World& w, KindId k) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  const std::vector<std::string>& labels = common_ids(w).labels;
  return k >= 0 && size_t(k) < labels.size() ? labels[size_t(k)] : none;
}

void draw_button_label(World& w, Entity& e, const std::string& label) {
  if (label.empty()) return;
  // An entity without a box gets its label centred on its own position instead.
  double cx = e.has_box() ? (e.bbox_left() + e.bbox_right()) / 2 : e.x();
  double cy = e.has_box() ? (e.bbox_top() + e.bbox_bottom()) / 2 : e.y();
  w.draw_text(cx, cy, label, kWhite, HAlign::Center, VAlign::Middle, Font::Normal);
}

void draw_button(World& w, Entity& e) {
  w.draw_self(e).plain = !button_label(w, e.kind).empty();
  draw_button_label(w, e, button_label(w, e.kind));
}

void button_hover(World& w, Entity& e) {
  if (w.pf.is_phone()) return;
  e.image_index = w.pointer_over(e) ? 1 : 0;
}

void place_lamp(World& w, const Entity& toggle, bool on, double ox, double oy) {
  const CommonIds& ids = common_ids(w);
  w.create(on ? ids.green_on : ids.red_off, toggle.x() + ox, toggle.y() + oy);
}

// The comparisons are exact, so a setting that holds neither value shows no lamp at all.
void place_lamp_for(World& w, const Entity& toggle, double value, double on_value, double off_value,
                    double ox, double oy) {
  if (value == on_value)
    place_lamp(w, toggle, true, ox, oy);
  else if (value == off_value)
    place_lamp(w, toggle, false, ox, oy);
}

void draw_panel(World& w, double y1, double y2) {
  w.draw_rect(8, y1, kScreenW - 8, y2, kDarkRed).layer = Layer::Panel;
  // Drawn 4 pixels inside the first rectangle, so the dark red left around it forms the border.
  w.draw_rect(12, y1 + 4, kScreenW - 12, y2 - 4, kBlack);
}

void draw_panel_lines(World& w, double y1, double y2, const char* const* lines, int n) {
  const double step = 20;
  // Centres the block of lines, not its first line: for y1 0, y2 100 and three lines, y starts at
  // 30 and the lines fall at 30, 50 and 70.
  double y = (y1 + y2) / 2 - step * (n - 1) / 2;
  for (int i = 0; i < n; ++i)
    w.draw_text(kScreenW / 2, y + step * i, lines[i], kYellow, HAlign::Center, VAlign::Middle,
                Font::Small);
}

void create_touch_marker(World& w) {
  const CommonIds& ids = common_ids(w);
  w.create(ids.touch, 0, 0);
}

void ensure_touch_marker(World& w) {
  const CommonIds& ids = common_ids(w);
  if (!w.exists(ids.touch)) create_touch_marker(w);
}

const char* tap_or_click(World& w) {
  return w.pf.is_phone() ? "Tap" : "Click";
}

SoundId track_sound(const World& w, int n) {
  const CommonIds& ids = common_ids(w);
  switch (n) {
    case 1: return ids.half_bit;
    case 2: return ids.killing_time;
    case 3: return ids.take_the_lead;
    case 4: return ids.zap_beat;
  }
  // No track has this number, 0 included; close_menu tests for a negative id before it plays the
  // result.
  return SoundId(-1);
}

bool any_game_track_playing(World& w) {
  for (int n = 1; n <= 4; ++n)
    if (w.pf.sound_playing(track_sound(w, n))) return true;
  return false;
}

bool any_music_playing(World& w) {
  const CommonIds& ids = common_ids(w);
  return w.pf.sound_playing(ids.main_music) || any_game_track_playing(w);
}

// Leaves main_music and gamemusic running; the callers stop those themselves where needed.
void stop_game_tracks(World& w) {
  for (int n = 1; n <= 4; ++n)
    if (w.pf.sound_playing(track_sound(w, n))) w.pf.sound_stop(track_sound(w, n));
}

double lives_for_difficulty(double diff, double current) {
  // Lives follow the colours in play: three colours 6 or 5, four colours 5, five colours 4.
  if (diff < 1) return current;
  // Matches whole difficulties only, so a value such as 2.5 falls through to `current`.
  // newgame_step passes the lives in and stores the result back on every Step.
  if (diff == 1) return 6;
  if (diff == 2 || diff == 3 || diff == 4) return 5;
  if (diff == 5 || diff == 6) return 4;
  if (diff == 7) return 3;
  if (diff == 8) return 2;
  return current;
}

void register_common(Registry& reg) {
  CommonIds& ids = reg.ids<CommonIds>();
  ids.click = reg.sound("clickbuttons");
  ids.main_music = reg.sound("Main_Screen_Music");
  ids.half_bit = reg.sound("Half_bit");
  ids.killing_time = reg.sound("Killing_Time");
  ids.take_the_lead = reg.sound("Take_the_Lead");
  ids.zap_beat = reg.sound("Zap_Beat");
  ids.gamemusic = reg.sound("gamemusic");
  ids.touch = reg.kind("objScreen_touch");
  ids.hud = reg.kind("obj_Game_HUD");
  ids.level_controller = reg.kind("obj_setep_block");
  ids.back = reg.kind("objback");
  // The lamp ids are taken by name here, ahead of the definitions below that give those kinds
  // their sprites and handlers.
  ids.green_on = reg.kind("objgreen_on");
  ids.red_off = reg.kind("objRed_off");
  ids.title = reg.define("objscreen_title").on(Ev::Draw, title_draw).id;
  reg.define("objgreen_on")
      .with_sprite(reg.define_sprite("spr_lamp_green_on", 16, 16))
      .with_depth(kLampDepth)
      .on(Ev::Create, lamp_create)
      .on(Ev::Step, lamp_step);
  reg.define("objRed_off")
      .with_sprite(reg.define_sprite("spr_lamp_red_off", 16, 16))
      .with_depth(kLampDepth)
      .on(Ev::Create, lamp_create)
      .on(Ev::Step, lamp_step);
}

}  // namespace cubi::screens
