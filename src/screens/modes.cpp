// The game-modes screen, the mode-options screen and the custom-levels screen's frame.
#include <iterator>
#include <string>
#include <vector>

#include "runtime/whole.h"
#include "screens/common.h"

namespace cubi::screens {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsModes;
  KindId K_info, K_modeinfo, K_controlstyle, K_custom, K_modeoptions;
  // Both arrays run parallel to the tables below: K_modes[i] is the kind of kModes[i], and
  // K_options[i] that of kOptions[i]. Their sizes are written by hand, so a row added to a table
  // needs a larger array here, or registration writes past its end.
  KindId K_modes[5], K_options[4];
  // Index i holds the kind of level i + 1, so the first entry is objCus_level1 and the last
  // objCus_level10.
  KindId K_cus_levels[10];
};

// ---- mode buttons: selecting one clears the others; pressing the selected one clears it.

// A button of the screen's column, with the setting it shows.
struct SettingButton {
  const char* kind;
  const char* sprite;
  const char* label;
  // A pointer to a member of Record, applied as w.st.*(setting), lets one press handler and one
  // step handler serve all five modes.
  double Record::*setting;
};
// The row order is also the order on screen, top to bottom, and the index into K_modes. The normal
// game has to stay in row 0, because register_modes attaches normal_create to K_modes[0].
constexpr SettingButton kModes[] = {
    {"objnormal_game", "spr_btn_normal_game", "Normal game", &Record::maingamestarted},
    {"objblockdrop", "spr_btn_block_drop", "Block drop", &Record::dumpermode},
    {"objSandbox", "spr_btn_sandbox", "Sandbox", &Record::sandboxmode},
    {"objbeatthescore", "spr_btn_beat_the_score", "Beat the score", &Record::beatscore},
    {"objbeattheclock", "spr_btn_beat_the_clock", "Beat the clock", &Record::beatclock},
};

// Finds the row by comparing the entity's kind with the registered ids. The result is null for a
// kind that is not a mode button, which both callers check.
const SettingButton* mode_of(const World& w, KindId k) {
  const Ids& I = w.reg().ids<Ids>();
  for (size_t i = 0; i < std::size(kModes); ++i)
    if (I.K_modes[i] == k) return &kModes[i];
  return nullptr;
}

// With the sandbox at 1, a press on block drop zeroes all five settings and then sets dumpermode
// to 1. A second press puts dumpermode back to 0 and leaves no mode selected, until info_step
// turns the normal game on. A setting that is neither 0 nor 1 is left as it is.
void mode_press(World& w, Entity& e) {
  press_feedback(w);
  const SettingButton* m = mode_of(w, e.kind);
  if (!m) return;
  double& own = w.st.*(m->setting);
  if (own == 0) {
    // The loop also clears the setting that own refers to, so own must be set to 1 after it, not
    // before.
    for (const SettingButton& o : kModes) w.st.*(o.setting) = 0;
    own = 1;
  } else if (own == 1) {
    own = 0;
  }
}

// The lamp is worked out from the record at every step. A button whose mode was cleared by a press
// on another one therefore follows without being told.
void mode_step(World& w, Entity& e) {
  button_hover(w, e);
  if (const SettingButton* m = mode_of(w, e.kind))
    place_lamp_for(w, e, w.st.*(m->setting), 1, 0, 216, 20);
}

// The layout does not create the description panel; it comes into being with the normal-game
// button. The check keeps it to one panel. Its position has no effect on the picture, since
// info_draw uses the fixed panel bounds.
void normal_create(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  if (!w.exists(I.K_info)) w.create(I.K_info, 0, 640);
}

// ---- the mode description panel

constexpr double kPanelTop = 8, kPanelBottom = 168;

// The panel removes itself on other screens, so that info_step does not force a mode there. The
// name must equal the one given to define_screen.
void info_create(World& w, Entity& e) {
  if (w.screen_name() != "Game_modes") w.destroy(e);
}

// Makes the normal game the default: pressing the selected mode clears it, and this step then
// selects the normal game. The five settings are the ones in kModes. A sixth mode missing from
// this test would have the normal game switched on beside it.
void info_step(World& w, Entity&) {
  if (w.st.sandboxmode == 0 && w.st.maingamestarted == 0 && w.st.beatclock == 0 &&
      w.st.dumpermode == 0 && w.st.beatscore == 0)
    w.st.maingamestarted = 1;
}

void info_draw(World& w, Entity&) {
  static const char* const normal[] = {
      "Watch your amount of", "  blocks left, you will not be given ",
      "  any extra blocks if you get less ", "  then 3 of a colour. You will need",
      "  to restart at the cost of a life."};
  static const char* const sandbox[] = {
      "If you get less then 3 ", "colours, extras will be placed on the",
      "screen for you to finsh the level. ", "     You cant lose!!!"};
  static const char* const clock[] = {"Clear the screen of", "blocks before the time runs out. The",
                                      "time will vary depending on the ", "difficulty."};
  static const char* const drop[] = {"Blocks will drop at random,",
                                     "making it harder to clear the screen. ",
                                     "If to many blocks stack up to the top, ",
                                     "the level is over. Also blocks have a ",
                                     "chance to fall down on there own, ",
                                     "piling up at the bottom."};
  static const char* const score[] = {"Beat the set score", "of each level to win.",
                                      "Note: the more blocks in a row, the ", "higher the score."};
  draw_panel(w, kPanelTop, kPanelBottom);
  // Only one mode is selected after any press; should several be, their texts stack.
  std::vector<const char*> lines;
  // An array passed as a pointer loses its length, so each call below states its line count by
  // hand. The count has to change with the text, as a larger one would read past the array.
  auto add = [&](bool on, const char* const* l, int n) {
    if (on) lines.insert(lines.end(), l, l + n);
  };
  add(w.st.maingamestarted == 1, normal, 5);
  add(w.st.sandboxmode == 1, sandbox, 4);
  add(w.st.beatclock == 1, clock, 4);
  add(w.st.dumpermode == 1, drop, 6);
  add(w.st.beatscore == 1, score, 4);
  // No line is collected when no setting is exactly 1, as between a clearing press and the next
  // info_step. The panel then stays blank.
  if (!lines.empty()) draw_panel_lines(w, kPanelTop, kPanelBottom, lines.data(), int(lines.size()));
}

// The screen names are named arrays because a string literal cannot be a template argument, and
// goto_press takes the name as one. Each must match its define_screen call in register_modes.
constexpr char kCustomScreen[] = "Custom_Level";
constexpr char kModeOptionsScreen[] = "Mode_options";

// The five mode buttons stand at y = 180, 236, 292, 348 and 404, below the panel that ends at 168.
// The two half-width buttons share the row at 472.
void game_modes_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  for (size_t i = 0; i < std::size(kModes); ++i)
    w.create(I.K_modes[i], kToggleX, 180 + 56 * double(i));
  w.create(I.K_modeoptions, 16, 472);
  w.create(I.K_custom, 216, 472);
  w.create(ids.back, kBackX, kBackY);
}

// ---- mode options

void controlstyle_step(World& w, Entity& e) {
  // The frame shows the setting: 1 for down and right, 0 for every other value. The label in
  // controlstyle_draw makes the same test, so picture and words agree.
  e.image_index = w.st.controlstyle == 1 ? 1 : 0;
}
// The button is registered with an empty label, since its words depend on the setting and have to
// be chosen at each draw.
void controlstyle_draw(World& w, Entity& e) {
  w.draw_self(e).plain = true;
  draw_button_label(w, e, w.st.controlstyle == 1 ? "Moves: down and right" : "Moves: any way");
}

// A mode option's press: off (0) and on (1) swap, another value stays; the panel shows the
// option's text for what it became (0: the text it showed stays).
template <double Record::*Setting, int TextOn, int TextOff>
void option_press(World& w, Entity&) {
  press_feedback(w);
  double& v = w.st.*Setting;
  if (v == 0) {
    v = 1;
    // The control style uses texts 2 and 3, so going from 0 to 1 shows text 2 and going back shows
    // text 3. Cracked mode uses 1 and 0, so switching it off leaves text 1 on the panel.
    if (TextOn) w.st.modeoptions = TextOn;
  } else if (v == 1) {
    v = 0;
    if (TextOff) w.st.modeoptions = TextOff;
  }
}

// The normal game never tops colours up, and the sandbox always does.
void reblocker_step(World& w, Entity& e) {
  // This runs before switch_step so that the lamp already shows the forced value. In these two
  // modes a press can set the option to 1 and bring up its text, but the next step puts it back to
  // 0.
  if (w.st.maingamestarted != 0 || w.st.sandboxmode == 1) w.st.reblocker = 0;
  switch_step<&Record::reblocker, 1, 0, 216>(w, e);
}

// The switches under the control style, top to bottom. The any-block bonus shows green at 0.
struct OptionSwitch {
  const char* kind;
  const char* sprite;
  const char* label;
  // Plain function pointers, filled with template instances that each have their setting built in.
  // A row thus needs no pointer to its setting, unlike the mode table.
  Handler press, step;
};
// The row order gives the order on screen and the index into K_options. In option_press the two
// numbers are panel texts, and in switch_step the first two are the values shown as on and off.
constexpr OptionSwitch kOptions[] = {
    {"objCracked_mode", "spr_btn_cracked_mode", "Cracked blocks fall",
     option_press<&Record::crackedmode, 1, 0>, switch_step<&Record::crackedmode, 1, 0, 216>},
    {"objany_block_bonus", "spr_btn_any_block_bonus", "Any-block bonus",
     option_press<&Record::anyblockoption, 4, 4>, switch_step<&Record::anyblockoption, 0, 1, 216>},
    {"objStop_mora_mode", "spr_btn_stop_mora", "Stop-Mora", option_press<&Record::StopMora, 5, 5>,
     switch_step<&Record::StopMora, 1, 0, 216>},
    {"obj_reblocker", "spr_btn_reblocker", "Reblocker", option_press<&Record::reblocker, 6, 0>,
     reblocker_step},
};

void modeinfo_create(World& w, Entity& e) {
  if (w.screen_name() != "Mode_options") w.destroy(e);
}

// The number in modeoptions is the last text chosen by option_press: 1 for cracked mode, 2 and 3
// for the control style, 4 for the bonus, 5 for Stop-Mora and 6 for the reblocker. Any other
// number leaves the panel blank.
void modeinfo_draw(World& w, Entity&) {
  static const char* const t1[] = {"Cracked Mode",
                                   "When enabled cracked blocks ",
                                   "will fall, if space is empty ",
                                   "under it. If a block is ",
                                   "moved, the crack block",
                                   "will continue to fall."};
  static const char* const t2[] = {"Control Style", "Blocks can only be ", "moved down and right."};
  static const char* const t3[] = {"Control Style", "Blocks can be moved ", "in any direction."};
  static const char* const t4[] = {"Block Bouns",
                                   "When enabled there is a chance for",
                                   "'any blocks' to appear. These blocks",
                                   "can be taken out with any combination ",
                                   "of colours. Note: that any blocks must",
                                   "be on the end or beginning of the row."};
  static const char* const t5_desk[] = {
      "Stop-Mora Mode", "When enabled you can stop a moving", "block by left clicking it.", "",
      "     NOTE: ",    "You can not stop a cracked block."};
  static const char* const t5_phone[] = {
      "Stop-Mora Mode", "When enabled you can stop a moving", "block by tapping it.", "",
      "     NOTE: ",    "You can not stop a cracked block."};
  static const char* const t6[] = {
      "Reblocker",   "This will place blocks on the screen if", "the colour amount gets under 3.",
      "      Note:", "Will not work in normal game.",           "Auto enabled for sandbox mode."};
  draw_panel(w, kPanelTop, kPanelBottom);
  switch (whole(w.st.modeoptions)) {
    case 1: draw_panel_lines(w, kPanelTop, kPanelBottom, t1, 6); break;
    case 2: draw_panel_lines(w, kPanelTop, kPanelBottom, t2, 3); break;
    case 3: draw_panel_lines(w, kPanelTop, kPanelBottom, t3, 3); break;
    case 4: draw_panel_lines(w, kPanelTop, kPanelBottom, t4, 6); break;
    case 5:
      // Both versions have six lines, so one count serves for either; they differ only in clicking
      // or tapping.
      draw_panel_lines(w, kPanelTop, kPanelBottom, w.pf.is_phone() ? t5_phone : t5_desk, 6);
      break;
    case 6: draw_panel_lines(w, kPanelTop, kPanelBottom, t6, 6); break;
    default: break;
  }
}

void mode_options_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  w.create(I.K_modeinfo, 0, 640);
  w.create(I.K_controlstyle, kToggleX, 180);
  // The switches continue the column at the same spacing of 56, from y = 236 to 404, under the
  // control style at 180.
  for (size_t i = 0; i < std::size(kOptions); ++i)
    w.create(I.K_options[i], kToggleX, 236 + 56 * double(i));
  w.create(ids.back, kBackX, kBackY);
}

// ---- custom levels: the ten level buttons in one column, their lamps to the right

void custom_level_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  create_title(w);
  // The buttons run from y = 52 for level 1 to y = 520 for level 10.
  for (int i = 0; i < 10; ++i) w.create(I.K_cus_levels[i], 84, 52 + 52 * i);
  w.create(ids.back, kBackX, kBackY);
}

}  // namespace

// Fills the Ids that the layouts and handlers above read back through the world's registry, so it
// has to run before any of these screens is laid out.
void register_modes(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  for (size_t i = 0; i < std::size(kModes); ++i)
    I.K_modes[i] = define_button(reg, kModes[i].kind, kModes[i].sprite, kWideW, kBtnH,
                                 kModes[i].label, mode_press)
                       .on(Ev::Step, mode_step)
                       .id;
  // Adds a create handler to a kind defined in the loop above, so it must follow that loop.
  reg.def(I.K_modes[0]).on(Ev::Create, normal_create);
  I.K_info = reg.define("objDraw_gamemode_info")
                 .on(Ev::Create, info_create)
                 .on(Ev::Step, info_step)
                 .on(Ev::Draw, info_draw)
                 .id;
  I.K_custom = define_button(reg, "objCustomlevels", "spr_btn_custom_levels", kHalfW, kBtnH,
                             "Custom levels", goto_press<kCustomScreen>)
                   .id;
  I.K_modeoptions = define_button(reg, "obj_game_mode_Options", "spr_btn_mode_options", kHalfW,
                                  kBtnH, "Mode options", goto_press<kModeOptionsScreen>)
                        .id;
  reg.define_screen("Game_modes", game_modes_layout, 0x101830);

  I.K_controlstyle = define_button(reg, "objControlstyle", "spr_btn_control_style", kWideW, kBtnH,
                                   "", option_press<&Record::controlstyle, 2, 3>)
                         .on(Ev::Step, controlstyle_step)
                         .on(Ev::Draw, controlstyle_draw)
                         .id;
  for (size_t i = 0; i < std::size(kOptions); ++i)
    I.K_options[i] = define_button(reg, kOptions[i].kind, kOptions[i].sprite, kWideW, kBtnH,
                                   kOptions[i].label, kOptions[i].press)
                         .on(Ev::Step, kOptions[i].step)
                         .id;
  I.K_modeinfo = reg.define("objDraw_mode_options")
                     .on(Ev::Create, modeinfo_create)
                     .on(Ev::Draw, modeinfo_draw)
                     .id;
  reg.define_screen("Mode_options", mode_options_layout, 0x101830);

  // These kinds are fetched by name and get no handlers here; this file only places them.
  for (int i = 0; i < 10; ++i) I.K_cus_levels[i] = reg.kind("objCus_level" + std::to_string(i + 1));
  reg.define_screen("Custom_Level", custom_level_layout, 0x101830);
}

}  // namespace cubi::screens
