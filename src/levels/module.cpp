// Registration of the levels module's kinds, sprites and screens, and its shared helpers.
#include "game/modules.h"
#include "levels/levels.h"

namespace cubi {

namespace levels {

// Tracks are numbered from 1 to 4. Any other number gives -1, so callers must be ready for an id
// that names no sound.
SoundId track(const World& w, int n) {
  const Sounds& S = sounds(w);
  switch (n) {
    case 1: return S.half_bit;
    case 2: return S.killing_time;
    case 3: return S.take_the_lead;
    case 4: return S.zap_beat;
  }
  return -1;
}

// True when a kCell box at (x, y) meets neither a solid entity nor a block of the listed kinds.
// The position is used as given, without rounding it to the grid first.
bool cell_free(World& w, double x, double y) {
  const Kinds& K = kinds(w);
  // Solid entities first; the block kinds by name as well, so the test never depends on
  // every block kind being marked solid.
  if (w.box_meeting(x, y, kCell, kCell, kAnyKind, true)) return false;
  for (KindId k : {K.block, K.anyblock_parent, K.dud, K.breakable, K.endblock, K.tut_dud})
    if (w.box_meeting(x, y, kCell, kCell, k)) return false;
  return true;
}

// Gives 1 to 10 for names such as Cus_level7 and 0 for the rest: Cus_level11 is out of range,
// Cus_level2b holds a character that is not a digit, and the bare prefix has no number. A result
// of 0 therefore means the screen is not a numbered custom level.
int custom_level_number(const World& w) {
  const std::string& name = w.screen_name();
  const std::string prefix = "Cus_level";
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return 0;
  int n = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 10 ? n : 0;
}

std::string act_word(const World& w) {
  return w.st.phoneenabled == 1 ? "Tap" : "Click";
}

// The lines step down 22 from `top`, so block drop's three lines sit at 335, 357 and 379.
// `restart_y` does not follow them, and a caller that adds lines must move it to keep the texts
// apart.
void draw_lost_panel(World& w, double top, std::initializer_list<const char*> lines,
                     double restart_y) {
  w.draw_rect(0, 325, 420, 475, kWhite).layer = Layer::Panel;
  double y = top;
  for (const char* l : lines) {
    w.draw_text(208, y, l, kBlack, HAlign::Center);
    y += 22;
  }
  w.draw_text(208, restart_y, act_word(w) + " to restart level.", kBlack, HAlign::Center);
}

void game_over(World& w) {
  const Kinds& K = kinds(w);
  const Screens& SC = screens(w);
  w.each(K.block, [&](Entity& e) { w.change_kind(e, K.gameover); });
  // The board is empty of playing blocks now, but that is no win: the end-of-level check
  // must not crown it (and reset the level flags) in the frame before the screen changes.
  w.destroy_all(K.end_check);
  w.destroy_all(K.hud);
  // The life that could not be paid leaves no negative count behind.
  if (w.st.blocktotallives < 0) w.st.blocktotallives = 0;
  w.goto_screen(SC.highscores);
}

// The countdown lives in alarm 1 of the K.setep entities, so that alarm must stay free of other
// uses.
void set_haptics_timer(World& w, int frames) {
  const Kinds& K = kinds(w);
  w.set_alarm_all(K.setep, 1, frames);
}

}  // namespace levels

void register_levels(Registry& reg) {
  using namespace levels;
  // All of these are references into the registry's one Ids record, so the register functions
  // called at the end see the assignments made below.
  Ids& I = reg.ids<Ids>();
  Kinds& K = I.K;
  Sounds& S = I.S;
  Sprites& SP = I.SP;
  Screens& SC = I.SC;
  Colour(&kColours)[6] = I.colours;
  // Ids are taken by name here, before kinds such as objdumper_block_maker are defined in
  // register_modes. The strings must match in both places, or the stored id would not belong to
  // the kind that has the handlers.
  K.make_color = reg.kind("objmake_color");
  K.block_adder = reg.kind("obj_block_adder");
  K.anyblockmaker = reg.kind("obj_anyblockmaker");
  K.setep = reg.kind("obj_setep_block");
  K.firstload = reg.kind("obj_firstload");
  K.main_lvl_count = reg.kind("objMainLvlCount");
  K.room_counter = reg.kind("objRoom_counter");
  K.end_check = reg.kind("objEndLevelCheck");
  K.winner = reg.kind("obj_winner");
  K.dumper = reg.kind("objdumper_block_maker");
  K.clock = reg.kind("objClockCounter");
  K.bts = reg.kind("objBts_controler");
  K.betterluck = reg.kind("objBTC_Betterluck");
  K.block = reg.kind("obj_block_controler");
  K.anyblock_parent = reg.kind("objanyblockparent");
  K.anyblock = reg.kind("obj_anyblock_bonus");
  K.gameover = reg.kind("obj_gameoverblock");
  K.dud = reg.kind("objDud_block");
  K.breakable = reg.kind("objbreakable_block");
  K.endblock = reg.kind("obj_endblock");
  K.tut_dud = reg.kind("objTut_dud_block");
  K.hud = reg.kind("obj_Game_HUD");
  K.menu = reg.kind("obj_Ingame_Menu_controler");
  for (int i = 0; i < 6; ++i) {
    const BlockColour& b = kBlockColours[i];
    // The place in the table matters: dumper_begin_step gives the first three colours a limit of
    // 40 and the rest 35, so reordering kBlockColours changes which colours drop more often.
    kColours[i] = {b.kind, reg.kind(b.kind), b.count, b.bak, b.points, b.look, {}};
    for (int l = 0; l < 3; ++l) kColours[i].looks[l] = reg.sprite(b.looks[l]);
  }

  S.gamemusic = reg.sound("gamemusic");
  S.half_bit = reg.sound("Half_bit");
  S.killing_time = reg.sound("Killing_Time");
  S.take_the_lead = reg.sound("Take_the_Lead");
  S.zap_beat = reg.sound("Zap_Beat");
  S.takeoff = reg.sound("sndFireworktakeoff");
  S.takeoff1 = reg.sound("sndFireworktakeoff1");
  S.bang = reg.sound("sndFireworkbang");
  S.bang2 = reg.sound("sndFireworkbang2");
  S.rand1 = reg.sound("sndRand1");
  S.mortar = reg.sound("sndmortar");

  SP.make_color = reg.define_sprite("spr_make_color", 32, 32);
  SP.panel = reg.define_sprite("spr_summary_panel", 300, 370);
  SP.heading = reg.define_sprite("spr_summary_heading", 278, 120);
  SP.separator = reg.define_sprite("spr_summary_separator", 64, 32);
  SP.time = reg.define_sprite("spr_time", 64, 32);
  SP.winner = reg.define_sprite("spr_winner", 288, 96);
  // betterluck_draw places its text 12 below the sprite's height: 245 + 160 + 12 gives y 417.
  SP.betterluck = reg.define_sprite("spr_betterluck", 320, 160);
  SP.anyblock = reg.sprite("spr_anyblock_bonus");

  // Screen names work like the kinds: register_play_screens defines room1Maingame and dumperlevel
  // under the same strings.
  SC.room1 = reg.screen("room1Maingame");
  SC.dumper = reg.screen("dumperlevel");
  SC.highscores = reg.screen("HighScores");
  SC.custom_level = reg.screen("Custom_Level");
  SC.tutorial = reg.screen("tutorial_room");
  SC.main_menu = reg.screen("main_menu");

  register_fill(reg);
  register_controller(reg);
  register_counter(reg);
  register_endlevel(reg);
  register_modes(reg);
  register_play_screens(reg);
}

}  // namespace cubi
