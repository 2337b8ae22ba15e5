// What every front-end screen shares: the press feedback, labelled buttons, on/off lamps,
// the description panel and the touch marker.
#pragma once

#include <string>
#include <vector>

#include "game/slots.h"
#include "runtime/registry.h"
#include "runtime/world.h"

namespace cubi::screens {

// Sizes of the one button style used on every menu screen.
constexpr int kWideW = 208, kHalfW = 184, kBtnH = 48;
// The left edge of a centred button with a lamp beside it (button + gap + lamp).
constexpr double kToggleX = 92;
// The left edge of a centred wide button without a lamp.
constexpr double kCentreX = (kScreenW - kWideW) / 2;
// The Back button sits at the bottom centre of every menu screen.
constexpr double kBackX = kCentreX, kBackY = 600;

// The heading of the current menu screen.
void create_title(World& w);

// Creates an entity of k with its top at y, centred on cx by its own box (the buttons other
// modules define come in their own sizes).
Entity& create_centred(World& w, KindId k, double cx, double y);

// Haptic effect 3 (phones with vibration on) and the click.
void press_feedback(World& w);

// The sound toggles (options and the in-game menu): switching sound on clicks, switching it
// off is silent.
void sound_toggle_press(World& w, Entity& e);
// The vibration toggles exist on phones only.
void remove_on_desktop(World& w, Entity& e);

// A button kind: a sprite of the given size (frame 1 is the hover picture on a desktop),
// its label drawn on top, and a press handler. The press handler is the kind's own.
KindDef& define_button(Registry& reg, const char* kind, const char* sprite, int w, int h,
                       const char* label, Handler press, int frames = 2);
// The label a button kind draws (empty for none).
const std::string& button_label(const World& w, KindId k);
// Draws a button: its picture and its label centred on it.
void draw_button(World& w, Entity& e);
void draw_button_label(World& w, Entity& e, const std::string& label);
// On a desktop, frame 1 while the mouse is over the button, frame 0 otherwise.
void button_hover(World& w, Entity& e);

// Places this frame's lamp beside a toggle: green when `on`, red otherwise.
void place_lamp(World& w, const Entity& toggle, bool on, double ox, double oy);
// The common case: green when value == on_value, red when value == off_value, none else.
void place_lamp_for(World& w, const Entity& toggle, double value, double on_value, double off_value,
                    double ox, double oy);

// A switch's step: its hover picture, and its lamp `ox` to the right (green when the setting
// is `On`, red when it is `Off`).
template <double Record::*Setting, int On, int Off, int Ox>
void switch_step(World& w, Entity& e) {
  button_hover(w, e);
  place_lamp_for(w, e, w.st.*Setting, On, Off, Ox, 20);
}
// The vibration switch's step: a lamp only once the phone has vibrated.
template <int Ox>
void vibration_step(World& w, Entity& e) {
  button_hover(w, e);
  if (w.st.phoneenabled == 1) place_lamp_for(w, e, w.st.vibrations, 1, 0, Ox, 20);
}

// A button that leads to another screen.
template <const char* Screen>
void goto_press(World& w, Entity&) {
  press_feedback(w);
  w.goto_screen(Screen);
}

// The black panel with a dark-red border across the top of a screen, and yellow lines
// centred in it (the lines alone: draw the panel first).
void draw_panel(World& w, double y1, double y2);
void draw_panel_lines(World& w, double y1, double y2, const char* const* lines, int n);

// A touch marker unless one exists already.
void ensure_touch_marker(World& w);
void create_touch_marker(World& w);

// "Tap" on a phone, "Click" on a desktop.
const char* tap_or_click(World& w);

// What the screens share, filled when the module registers.
struct CommonIds {
  static constexpr int kSlot = kIdsScreens;
  KindId green_on, red_off, touch, hud, level_controller, back, title;
  SoundId click;
  SoundId main_music, half_bit, killing_time, take_the_lead, zap_beat, gamemusic;
  std::vector<std::string> labels = std::vector<std::string>(kMaxKinds);  // by button kind
};
inline const CommonIds& common_ids(const World& w) {
  return w.reg().ids<CommonIds>();
}

// The four game tracks in the order of `musicplaying` (1..4).
SoundId track_sound(const World& w, int n);
bool any_game_track_playing(World& w);
bool any_music_playing(World& w);
void stop_game_tracks(World& w);

void register_common(Registry& reg);
void register_main_menu(Registry& reg);
void register_back(Registry& reg);
void register_modes(Registry& reg);
void register_options(Registry& reg);
void register_difficulty(Registry& reg);
void register_music(Registry& reg);
void register_sensitivity(Registry& reg);
void register_hud(Registry& reg);
void register_ingame_menu(Registry& reg);
void register_skins(Registry& reg);

// The picture of a colour (0 red .. 5 blue) in a look (0..2), and a colour's chosen look.
SpriteId look_sprite(const World& w, int colour, int look);
int look_of(const World& w, int colour);

// Lives a game starts with at each difficulty (1..8); other values keep `current`.
double lives_for_difficulty(double diff, double current);

}  // namespace cubi::screens
