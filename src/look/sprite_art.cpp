// The sprite table: every sprite the game declares, by its exact name, with the painter that
// draws it and that painter's settings. A new sprite needs a row here (a unit test checks
// that every sprite of the registry has one); without it, it shows as a labelled panel.
#include <algorithm>
#include <cstring>

#include "look/art.h"

namespace cubi {

namespace {

// A row of the table: plain literals, so the table needs no start-up code.
struct ArtRow {
  // Matched by exact, case-sensitive comparison, so the spelling here must copy the registry's
  // own, irregular as it is: "sprlightblue2Cracked" has a capital C where "sprlightblue2" and the
  // red rows have none.
  const char* name;
  // The rows fill this struct with designated initialisers, which C++ accepts only in declaration
  // order; a member left out keeps its default. Moving label above icon, for example, would stop
  // the "spr_betterluck" row from compiling. A member added here also needs a copying line in
  // sprite_art, or the setting in the rows never reaches the painter.
  struct {
    // Picks the painter; the other members are settings, and a row names just those that differ
    // from the defaults.
    ArtKind kind = ArtKind::Generic;
    // In the block rows colour runs from 0 to 5 (red, light blue, green, yellow, orange, blue) and
    // look from 0 to 2. "sprorange2cracked" is therefore colour 4, look 2, cracked. Rows of other
    // kinds leave both at 0, which there does not mean red.
    int colour = 0, look = 0;
    // Here on defaults to true, unlike its neighbours, so "spr_lamp_green_on" needs no setting and
    // "spr_lamp_red_off" has to say false. The fill flag tells the gauge's filling from its frame,
    // as both rows share one kind.
    bool cracked = false, on = true, fill = false;
    // An angle in degrees for the arrow rows: 0 is the right arrow and 180 the left one. Since 0
    // is also the default, a forgotten dir gives a right arrow and no error.
    int dir = 0;
    // A word that selects a variant within a kind, not always a picture: "two" for a lamp, "red"
    // for a separator, "middle" for a panel, "enter" for a key. The compiler does not check the
    // spelling against the painters.
    const char* icon = "";
    // The text that goes with the sprite. It is no key, as several rows may share one: "Music"
    // stands on three buttons.
    const char* label = "";
    // Set by the title rows, one character each; 0 means no letter. Two rows carry 'M',
    // "spr_title_block" and "spr_title_M", so a letter does not identify a sprite.
    char letter = 0;
  } art;
};

// Row order has no effect on a lookup while names are unique. If a name stood here twice,
// sprite_art would use the first row and sprite_art_names would list both. Being constexpr, the
// table takes only values known at compile time, so a row that needs a computed label cannot live
// here. The names follow no strict pattern ("spryellowblock2" is paired with "spryellow2cracked"),
// so they are written out and not built from colour and look.
constexpr ArtRow kRows[] = {
    // Blocks: colour (the block colour index), look, cracked; the bonus block, obstacles.
    {"spr_redblock", {.kind = ArtKind::Block, .colour = 0}},
    {"sprredcracked", {.kind = ArtKind::Block, .colour = 0, .cracked = true}},
    {"sprredblock1", {.kind = ArtKind::Block, .colour = 0, .look = 1}},
    {"sprredblock1cracked", {.kind = ArtKind::Block, .colour = 0, .look = 1, .cracked = true}},
    {"sprredblock2", {.kind = ArtKind::Block, .colour = 0, .look = 2}},
    {"sprredblock2cracked", {.kind = ArtKind::Block, .colour = 0, .look = 2, .cracked = true}},
    {"sprlightblueblock", {.kind = ArtKind::Block, .colour = 1}},
    {"sprlightbluecracked", {.kind = ArtKind::Block, .colour = 1, .cracked = true}},
    {"sprlightblueblock1", {.kind = ArtKind::Block, .colour = 1, .look = 1}},
    {"sprlightblueblock1cracked",
     {.kind = ArtKind::Block, .colour = 1, .look = 1, .cracked = true}},
    {"sprlightblue2", {.kind = ArtKind::Block, .colour = 1, .look = 2}},
    {"sprlightblue2Cracked", {.kind = ArtKind::Block, .colour = 1, .look = 2, .cracked = true}},
    {"sprgreenblock", {.kind = ArtKind::Block, .colour = 2}},
    {"sprgreencracked", {.kind = ArtKind::Block, .colour = 2, .cracked = true}},
    {"sprgreenblock1", {.kind = ArtKind::Block, .colour = 2, .look = 1}},
    {"sprgreenblock1cracked", {.kind = ArtKind::Block, .colour = 2, .look = 1, .cracked = true}},
    {"sprgreenblock2", {.kind = ArtKind::Block, .colour = 2, .look = 2}},
    {"sprgreenblock2cracked", {.kind = ArtKind::Block, .colour = 2, .look = 2, .cracked = true}},
    {"spryellowblock", {.kind = ArtKind::Block, .colour = 3}},
    {"spryellowcracked", {.kind = ArtKind::Block, .colour = 3, .cracked = true}},
    {"spryellowblock1", {.kind = ArtKind::Block, .colour = 3, .look = 1}},
    {"spryellowblock1cracked", {.kind = ArtKind::Block, .colour = 3, .look = 1, .cracked = true}},
    {"spryellowblock2", {.kind = ArtKind::Block, .colour = 3, .look = 2}},
    {"spryellow2cracked", {.kind = ArtKind::Block, .colour = 3, .look = 2, .cracked = true}},
    {"sprorangeblock", {.kind = ArtKind::Block, .colour = 4}},
    {"sprorangecracked", {.kind = ArtKind::Block, .colour = 4, .cracked = true}},
    {"sprorangeblock1", {.kind = ArtKind::Block, .colour = 4, .look = 1}},
    {"sprorangeblock1cracked", {.kind = ArtKind::Block, .colour = 4, .look = 1, .cracked = true}},
    {"sprorangeblock2", {.kind = ArtKind::Block, .colour = 4, .look = 2}},
    {"sprorange2cracked", {.kind = ArtKind::Block, .colour = 4, .look = 2, .cracked = true}},
    {"spr_blueblock", {.kind = ArtKind::Block, .colour = 5}},
    {"sprbluecracked", {.kind = ArtKind::Block, .colour = 5, .cracked = true}},
    {"sprblueblock1", {.kind = ArtKind::Block, .colour = 5, .look = 1}},
    {"sprblueblock1cracked", {.kind = ArtKind::Block, .colour = 5, .look = 1, .cracked = true}},
    {"sprblueblock2", {.kind = ArtKind::Block, .colour = 5, .look = 2}},
    {"sprblue2cracked", {.kind = ArtKind::Block, .colour = 5, .look = 2, .cracked = true}},
    {"spr_anyblock_bonus", {.kind = ArtKind::AnyBlock}},
    {"spr_dud_block", {.kind = ArtKind::Dud}},
    {"sprbreakable_block", {.kind = ArtKind::Breakable}},
    {"spr_endblock", {.kind = ArtKind::EndBlock}},
    {"spr_tut_dud_block", {.kind = ArtKind::Dud, .label = "T"}},
    // Buttons and panels.
    {"spr_make_color", {.kind = ArtKind::Generic, .icon = "ghost"}},
    {"spr_summary_panel", {.kind = ArtKind::Panel}},
    {"spr_summary_heading", {.kind = ArtKind::Banner, .label = "Level Summary"}},
    {"spr_summary_separator", {.kind = ArtKind::Separator}},
    {"spr_winner", {.kind = ArtKind::Banner, .label = "Level Complete!"}},
    {"spr_betterluck",
     {.kind = ArtKind::Panel, .icon = "middle", .label = "Better luck next time"}},
    {"spr_lamp_green_on", {.kind = ArtKind::Lamp}},
    {"spr_lamp_red_off", {.kind = ArtKind::Lamp, .on = false}},
    {"spr_btn_back", {.kind = ArtKind::Button, .label = "Back"}},
    {"spr_menu_redtrigger", {.kind = ArtKind::Separator, .icon = "red"}},
    {"spr_btn_play", {.kind = ArtKind::Button, .label = "Play"}},
    {"spr_btn_game_modes", {.kind = ArtKind::Button, .label = "Game Modes"}},
    {"spr_btn_options", {.kind = ArtKind::Button, .label = "Options"}},
    {"spr_btn_quit", {.kind = ArtKind::Button, .label = "Quit"}},
    {"spr_btn_normal_game", {.kind = ArtKind::Button, .label = "Normal Game"}},
    {"spr_btn_block_drop", {.kind = ArtKind::Button, .label = "Block Drop"}},
    {"spr_btn_sandbox", {.kind = ArtKind::Button, .label = "Sandbox"}},
    {"spr_btn_beat_the_score", {.kind = ArtKind::Button, .label = "Beat the Score"}},
    {"spr_btn_beat_the_clock", {.kind = ArtKind::Button, .label = "Beat the Clock"}},
    {"spr_btn_custom_levels", {.kind = ArtKind::Button, .label = "Custom Levels"}},
    {"spr_btn_mode_options", {.kind = ArtKind::Button, .label = "Mode Options"}},
    {"spr_btn_control_style", {.kind = ArtKind::Button, .label = "Control Style"}},
    {"spr_btn_cracked_mode", {.kind = ArtKind::Button, .label = "Cracked Blocks"}},
    {"spr_btn_any_block_bonus", {.kind = ArtKind::Button, .label = "Any-Block Bonus"}},
    {"spr_btn_stop_mora", {.kind = ArtKind::Button, .label = "Stop-Mora"}},
    {"spr_btn_reblocker", {.kind = ArtKind::Button, .label = "Reblocker"}},
    {"spr_btn_sound", {.kind = ArtKind::Button, .label = "Sound"}},
    {"spr_btn_vibration", {.kind = ArtKind::Button, .label = "Vibration"}},
    {"spr_btn_swipe_trail", {.kind = ArtKind::Button, .label = "Swipe trail"}},
    {"spr_btn_difficulty", {.kind = ArtKind::Button, .label = "Difficulty"}},
    {"spr_btn_music", {.kind = ArtKind::Button, .label = "Music"}},
    {"spr_btn_swipe_response", {.kind = ArtKind::Button, .label = "Swipe response"}},
    {"spr_btn_block_looks", {.kind = ArtKind::Button, .label = "Block looks"}},
    {"spr_btn_difficulty_level", {.kind = ArtKind::Difficulty}},
    {"spr_btn_music_on_off", {.kind = ArtKind::Button, .label = "Music"}},
    {"spr_btn_pick_track", {.kind = ArtKind::Button, .label = "Pick track"}},
    {"spr_btn_shuffle_tracks", {.kind = ArtKind::Button, .label = "Shuffle tracks"}},
    {"spr_btn_track_half_bit", {.kind = ArtKind::Button, .label = "Half Bit"}},
    {"spr_btn_track_killing_time", {.kind = ArtKind::Button, .label = "Killing Time"}},
    {"spr_btn_track_take_the_lead", {.kind = ArtKind::Button, .label = "Take the Lead"}},
    {"spr_btn_track_zap_beat", {.kind = ArtKind::Button, .label = "Zap Beat"}},
    {"spr_track_marker_greenred", {.kind = ArtKind::Lamp, .icon = "two"}},
    {"spr_sens_gauge_frame", {.kind = ArtKind::Gauge}},
    {"spr_sens_gauge_fill", {.kind = ArtKind::Gauge, .fill = true}},
    {"spr_btn_arrow_left", {.kind = ArtKind::Arrow, .dir = 180}},
    {"spr_btn_arrow_right", {.kind = ArtKind::Arrow, .dir = 0}},
    {"spr_hud_bar", {.kind = ArtKind::HudBar}},
    {"spr_btn_menu_exit_to_menu", {.kind = ArtKind::Button, .label = "Exit to Menu"}},
    {"spr_btn_menu_restart", {.kind = ArtKind::Button, .label = "Restart"}},
    {"spr_btn_menu_music", {.kind = ArtKind::Button, .label = "Music"}},
    {"spr_btn_menu_sound", {.kind = ArtKind::Button, .label = "Sound"}},
    {"spr_btn_menu_vibration", {.kind = ArtKind::Button, .label = "Vibration"}},
    {"spr_btn_menu_quit", {.kind = ArtKind::Button, .label = "Quit"}},
    {"spr_btn_achievements", {.kind = ArtKind::Button, .label = "Achievements"}},
    {"spr_btn_nextpage", {.kind = ArtKind::Button, .label = "Next"}},
    {"spr_btn_prevpage", {.kind = ArtKind::Button, .label = "Previous"}},
    {"spr_key", {.kind = ArtKind::Key}},
    {"spr_key_wide", {.kind = ArtKind::Key}},
    {"spr_key_space", {.kind = ArtKind::Key}},
    {"spr_hint", {.kind = ArtKind::Bubble}},
    {"spr_key_caps", {.kind = ArtKind::Key, .icon = "caps"}},
    {"spr_key_delete", {.kind = ArtKind::Key, .icon = "delete"}},
    {"spr_enterkey", {.kind = ArtKind::Key, .icon = "enter"}},
    {"spr_btn_entername", {.kind = ArtKind::Button, .label = "Enter Name"}},
    {"spr_btn_reentername", {.kind = ArtKind::Button, .label = "Re-enter Name"}},
    {"spr_btn_highscores", {.kind = ArtKind::Button, .label = "High Scores"}},
    {"spr_btn_resetscores", {.kind = ArtKind::Button, .label = "Reset Scores"}},
    {"spr_btn_highscoreback", {.kind = ArtKind::Button, .label = "Back"}},
    {"sprTut_arrow", {.kind = ArtKind::Arrow, .dir = 270}},
    {"sprtutorial", {.kind = ArtKind::Button, .label = "Tutorial"}},
    {"sprCus_level", {.kind = ArtKind::Button, .label = "Cus level"}},
    {"sprCus_green_red", {.kind = ArtKind::Lamp, .icon = "two"}},
    // Icons and logos.
    {"spr_time", {.kind = ArtKind::Icon, .icon = "clock", .label = "Time"}},
    {"sprVelmoeye", {.kind = ArtKind::Eye}},
    {"spr_title_block", {.kind = ArtKind::Title, .letter = 'M'}},
    {"spr_title_C", {.kind = ArtKind::Title, .letter = 'C'}},
    {"spr_title_U", {.kind = ArtKind::Title, .letter = 'U'}},
    {"spr_title_B", {.kind = ArtKind::Title, .letter = 'B'}},
    {"spr_title_I", {.kind = ArtKind::Title, .letter = 'I'}},
    {"spr_title_M", {.kind = ArtKind::Title, .letter = 'M'}},
    {"spr_title_O", {.kind = ArtKind::Title, .letter = 'O'}},
    {"spr_title_R", {.kind = ArtKind::Title, .letter = 'R'}},
    {"spr_title_A", {.kind = ArtKind::Title, .letter = 'A'}},
    {"spr_hud_score_label", {.kind = ArtKind::Icon, .icon = "text", .label = "SCORE"}},
    {"spr_hud_lives", {.kind = ArtKind::Icon, .icon = "heart", .label = "Hud lives"}},
    {"spr_hud_level_label", {.kind = ArtKind::Icon, .icon = "text", .label = "LV"}},
    {"spr_hud_target_label", {.kind = ArtKind::Icon, .icon = "target", .label = "Target"}},
    {"spr_marker_sample", {.kind = ArtKind::Marker}},
    {"spr_name_entry", {.kind = ArtKind::Icon, .icon = "keyboard"}},
    {"sprGoogle_play_log", {.kind = ArtKind::Icon, .icon = "signin"}},
    {"sprGoogleplay_Leaderboard",
     {.kind = ArtKind::Icon, .icon = "trophy", .label = "Leaderboards"}},
    {"sprgoogle_ach", {.kind = ArtKind::Icon, .icon = "medal", .label = "Achievements"}},
};

}  // namespace

// Walks kRows from the top and returns a fresh rule built from the first row with this name, so
// the caller may change the result without touching the table. An unknown name costs a walk over
// the whole table and still gets a usable rule, with *known telling the two cases apart.
ArtRule sprite_art(std::string_view name, bool* known) {
  for (const ArtRow& row : kRows) {
    // The view is compared by length and content, so it need not end in a zero byte, and a prefix
    // is no match: "spr_key" passes over "spr_key_wide" and the other way round.
    if (name != row.name) continue;
    // The pointer is optional, so null is checked here and again on the fallback path. When given,
    // it is written on both paths, and the caller need not set it beforehand.
    if (known) *known = true;
    ArtRule r;
    // The row and the rule are separate types, so each setting is copied by hand. A member missed
    // in this list would compile and leave the rule at its own default, whatever the row says.
    r.kind = row.art.kind;
    r.colour = row.art.colour;
    r.look = row.art.look;
    r.cracked = row.art.cracked;
    r.on = row.art.on;
    r.fill = row.art.fill;
    r.dir = row.art.dir;
    r.icon = row.art.icon;
    r.label = row.art.label;
    r.letter = row.art.letter;
    return r;
  }
  // Reached only after no row matched, so false means the name is absent from the table, not that
  // its art is Generic: "spr_make_color" is a Generic row and reports true.
  if (known) *known = false;
  // This rule starts from ArtRule's own defaults; the defaults in ArtRow play no part for an
  // unknown name.
  ArtRule r;
  // The label is derived from the sprite's name, so a sprite without a row can still be recognised
  // on the screen. The view is copied into a string for the call.
  r.label = label_from_name(std::string(name));
  return r;
}

// Lists the names in table order. The views point at string literals, which live as long as the
// program, so they stay valid after the vector is gone. Each name given back to sprite_art sets
// *known to true.
std::vector<std::string_view> sprite_art_names() {
  std::vector<std::string_view> out;
  // The conversion to a view measures the literal and copies no characters; the vector holds just
  // pointers and lengths.
  for (const ArtRow& row : kRows) out.push_back(row.name);
  return out;
}

}  // namespace cubi
