// The options screen: sound, vibration and swipe-trail toggles and the buttons to the
// option sub-screens; and the difficulty screen.
#include <string>

#include "game/slots.h"
#include "runtime/format.h"
#include "runtime/whole.h"
#include "screens/common.h"

namespace cubi::screens {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsOptions;
  // The kinds for the name entry and the high scores are only looked up by name in
  // register_options. The last two are filled by register_difficulty, and the rest are defined in
  // register_options.
  KindId K_sound, K_vibrations, K_swipe, K_difficulty, K_music, K_sensitivity, K_blocks,
      K_entername, K_highscore, K_selector, K_diffinfo;
};

// ---- sound and vibration

void vibrations_press(World& w, Entity&) {
  press_feedback(w);
  // Vibration can be switched on only from exactly 0 and only on a phone. In every other case the
  // press leaves it at 0, so on a desktop it cannot become 1 here.
  if (w.st.vibrations == 0 && w.pf.is_phone()) {
    w.pf.haptic(13);  // confirms that vibration is on again
    w.st.vibrations = 1;
    // Set together with vibrations, but not cleared when vibration is switched off.
    w.st.phoneenabled = 1;
  } else {
    w.st.vibrations = 0;
  }
}

// ---- the swipe trail: small, medium, large, off

void swipe_step(World& w, Entity& e) {
  button_hover(w, e);
  // On for the three sizes, off at 3; a value that is neither shows no lamp.
  if (w.st.swipetracer < 3)
    place_lamp(w, e, true, 216, 20);
  else if (w.st.swipetracer == 3)
    place_lamp(w, e, false, 216, 20);
  // Keeps a touch marker present while the trail is on, including after swipe_press has destroyed
  // the existing ones.
  if (w.st.swipetracer < 3) ensure_touch_marker(w);
}
// The cycle is 0, 1, 2, 3 and back to 0, where 3 means off, so the press at 2 switches the trail
// off. The sizes are compared exactly, so that a stray value such as 1.5 or -1 goes to the reset
// instead of being counted up.
void swipe_press(World& w, Entity&) {
  const CommonIds& ids = common_ids(w);
  press_feedback(w);
  if (w.st.swipetracer == 3) {
    w.st.swipetracer = 0;
    w.destroy_all(ids.touch);
  } else if (w.st.swipetracer == 0 || w.st.swipetracer == 1 || w.st.swipetracer == 2) {
    w.st.swipetracer += 1;
  } else {
    w.st.swipetracer = 0;  // a stray stored value starts the cycle again
  }
}

// ---- buttons to the sub-screens

constexpr char kDifficultyScreen[] = "Gamedifficulty";
// This has to equal the name that register_music gives its screen, since the button reaches it by
// that name alone.
constexpr char kMusicScreen[] = "Music_options";
constexpr char kSensitivityScreen[] = "sensitivity";
constexpr char kBlockScreen[] = "block_pick";

void options_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  create_title(w);
  bool phone = w.pf.is_phone();
  // On a phone, sound at 64 and vibration at 120 form two rows. On a desktop the vibration button
  // removes itself through remove_on_desktop, and sound moves to 92, halfway between the two.
  w.create(I.K_sound, kToggleX, phone ? 64 : 92);
  w.create(I.K_vibrations, kToggleX, 120);
  const double left = 16, right = 216;
  w.create(I.K_difficulty, left, 192);
  w.create(I.K_music, right, 192);
  w.create(I.K_sensitivity, left, 248);
  w.create(I.K_blocks, right, 248);
  // These two kinds are defined elsewhere, so they are placed by their centres. Adding half of
  // kHalfW to the column's left edge lines them up with the half-width buttons above.
  create_centred(w, I.K_entername, left + kHalfW / 2.0, 304);
  create_centred(w, I.K_highscore, right + kHalfW / 2.0, 304);
  // The swipe trail sits just above the sample the touch marker draws at (96, 496).
  w.create(I.K_swipe, kToggleX, 424);
  w.create(ids.back, kBackX, kBackY);
}

// ---- difficulty

void selector_create(World& w, Entity& e) {
  create_touch_marker(w);
  // diffchanged is brought level with the setting on entry, and selector_press keeps the two equal
  // after each press.
  w.st.diffchanged = w.st.diffsetting;
  // Difficulties count from 1 and frames from 0, so difficulty 1 shows frame 0 and difficulty 8
  // shows frame 7.
  e.image_index = w.st.diffsetting - 1;
}
void selector_step(World& w, Entity& e) {
  // Repeated at every step, so the frame also follows a change made outside selector_press.
  e.image_index = w.st.diffsetting - 1;
}
void selector_press(World& w, Entity& e) {
  press_feedback(w);
  w.st.diffsetting += 1;
  w.st.diffchanged = w.st.diffsetting;
  // The value is raised first and checked afterwards: 3 becomes 4, while 8 becomes 9 and wraps to
  // 1. A stored value far below the range also ends at 1. diffchanged was copied before this
  // check, so the wrap has to set it again.
  if (w.st.diffsetting > 8 || w.st.diffsetting < 1) {
    w.st.diffsetting = 1;
    w.st.diffchanged = 1;
  }
  e.image_index = w.st.diffsetting - 1;
}
void selector_draw(World& w, Entity& e) {
  w.draw_self(e).plain = true;
  draw_button_label(w, e, "Difficulty " + format_number(w.st.diffsetting));
  w.draw_text(kScreenW / 2, e.y() + 112, std::string(tap_or_click(w)) + " to change", kSilver,
              HAlign::Center, VAlign::Top, Font::Normal);
  const double lives = lives_for_difficulty(w.st.diffsetting, 0);
  // A result of zero or less from lives_for_difficulty means no line about lives is drawn.
  if (lives > 0)
    w.draw_text(kScreenW / 2, e.y() + 144, "A game starts with " + format_number(lives) + " lives",
                kWhite, HAlign::Center, VAlign::Top, Font::Normal);
}

// The panel ends above the selector, which is placed at y = 200.
constexpr double kDiffPanelTop = 8, kDiffPanelBottom = 136;

void diffinfo_draw(World& w, Entity&) {
  static const char* const d1[] = {" Easy mode for beginners,", "3 block colours."};
  static const char* const d2[] = {" Easy mode for beginners,",
                                   "3 block colours. Blocks will crack",
                                   "and fall a tiny bit more."};
  static const char* const d3[] = {" 4 colours will", "be added to make it a bit harder,",
                                   "also blocks will crack and fall ", "abit quicker."};
  static const char* const d4[] = {" 4 colours", "will be added to make it a bit",
                                   "harder, also blocks will crack",
                                   "and fall abit quicker then 3 ", "difficulty."};
  static const char* const d5[] = {" 5 colours will", "be added to make it even harder, ",
                                   "also blocks will crack and fall", "quicker then 4 difficulty."};
  static const char* const d6[] = {" 5 colours, also blocks ", "will crack and fall alot quicker",
                                   "then 5 difficulty."};
  static const char* const d7[] = {"Now your playing", "with the big boys, all 6 colours,",
                                   "also blocks will crack and fall ",
                                   "fast so be on the look out."};
  static const char* const d8[] = {"Insane, um are you sure?",
                                   "6 colours, a full 248 grid of blocks",
                                   "oh and you though they cracked alot ",
                                   "on 7? Not recommended for ", "beginners! Seriously!"};
  // The texts differ in length, so each pointer carries its own line count. The counts are written
  // by hand and must follow any change to the arrays.
  struct Text {
    const char* const* lines;
    int n;
  };
  static const Text texts[] = {{d1, 2}, {d2, 3}, {d3, 4}, {d4, 5},
                               {d5, 4}, {d6, 3}, {d7, 4}, {d8, 5}};
  draw_panel(w, kDiffPanelTop, kDiffPanelBottom);
  int d = whole(w.st.diffsetting);
  // The range test guards the index into texts, and the comparison with the stored value rejects
  // fractions. Difficulty 4 takes texts[3] with five lines; a value such as 4.5 leaves the panel
  // blank.
  if (d >= 1 && d <= 8 && d == w.st.diffsetting)
    draw_panel_lines(w, kDiffPanelTop, kDiffPanelBottom, texts[d - 1].lines, texts[d - 1].n);
}

void difficulty_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  // The position does not affect the drawing, as diffinfo_draw uses the fixed panel bounds.
  w.create(I.K_diffinfo, 0, 640);
  w.create(I.K_selector, kCentreX, 200);
  w.create(ids.back, kBackX, kBackY);
}

}  // namespace

void register_options(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.K_entername = reg.kind("objEnter_name");
  I.K_highscore = reg.kind("objGoToHighscore");
  // The sound setting uses 1 for on and 2 for off, not the 0 and 1 of other switches, and the
  // lamp's values say so.
  I.K_sound = define_button(reg, "objtogglesound", "spr_btn_sound", kWideW, kBtnH, "Sound effects",
                            sound_toggle_press)
                  .on(Ev::Step, switch_step<&Record::gamesound, 1, 2, 216>)
                  .id;
  // The kind is registered on every platform; its create handler is what takes the button away on
  // a desktop.
  I.K_vibrations = define_button(reg, "objVibrations", "spr_btn_vibration", kWideW, kBtnH,
                                 "Vibration", vibrations_press)
                       .on(Ev::Create, remove_on_desktop)
                       .on(Ev::Step, vibration_step<212>)
                       .id;
  I.K_swipe = define_button(reg, "objSwipe_marker", "spr_btn_swipe_trail", kWideW, kBtnH,
                            "Swipe trail", swipe_press)
                  .on(Ev::Step, swipe_step)
                  .id;
  I.K_difficulty = define_button(reg, "objGamedifficulty", "spr_btn_difficulty", kHalfW, kBtnH,
                                 "Difficulty", goto_press<kDifficultyScreen>)
                       .id;
  I.K_music = define_button(reg, "objMusicOption", "spr_btn_music", kHalfW, kBtnH, "Music",
                            goto_press<kMusicScreen>)
                  .id;
  I.K_sensitivity = define_button(reg, "objsensitivity", "spr_btn_swipe_response", kHalfW, kBtnH,
                                  "Swipe sensitivity", goto_press<kSensitivityScreen>)
                        .id;
  I.K_blocks = define_button(reg, "objchange_blocks", "spr_btn_block_looks", kHalfW, kBtnH,
                             "Block looks", goto_press<kBlockScreen>)
                   .id;
  reg.define_screen("options", options_layout, 0x101830);
}

// Shares the Ids of register_options but fills only the selector and the panel. The options screen
// reaches this one through its name, so neither function reads an id set by the other.
void register_difficulty(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  // The last argument gives the sprite eight frames, one for each difficulty. The label is empty
  // because selector_draw writes it with the current number.
  I.K_selector = define_button(reg, "objdiffsetting", "spr_btn_difficulty_level", kWideW, 96, "",
                               selector_press, 8)
                     .on(Ev::Create, selector_create)
                     .on(Ev::Step, selector_step)
                     .on(Ev::Draw, selector_draw)
                     .id;
  I.K_diffinfo = reg.define("objgamediffDrawInfo").on(Ev::Draw, diffinfo_draw).id;
  reg.define_screen("Gamedifficulty", difficulty_layout, 0x101830);
}

}  // namespace cubi::screens
