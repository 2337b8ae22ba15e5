// The pause menu of the play screens: opened and closed with the Back key, six buttons.
#include "game/fields.h"
#include "game/slots.h"
#include "progress/hiscores.h"
#include "progress/saves.h"
#include "runtime/format.h"
#include "runtime/whole.h"
#include "screens/common.h"
#include "services/config.h"

namespace cubi::screens {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsIngameMenu;
  KindId K_controller, K_exitmenu, K_restart, K_musictoggle, K_soundtoggle, K_vibrations, K_quit,
      K_block, K_gameover;
  SoundId S_stop_on_exit[5];
};

constexpr FieldId F_used = fid("used");  // the restart button already acted in this frame

constexpr double kMenuX = 122;
constexpr int kMenuBtnW = 150, kMenuBtnH = 40;
// Over everything of a play screen: the summary, the loss notices and the points flash.
constexpr int kControllerDepth = -2000, kButtonDepth = -2100;

struct MenuButton {
  KindId Ids::*kind;
  double y;
};
const MenuButton kButtons[] = {{&Ids::K_exitmenu, 96},     {&Ids::K_restart, 232},
                               {&Ids::K_musictoggle, 278}, {&Ids::K_soundtoggle, 324},
                               {&Ids::K_vibrations, 402},  {&Ids::K_quit, 448}};

// ---- controller

void controller_create(World& w, Entity&) {
  save_ach(w);
  w.st.drawinfoonexit = 0;
}

void close_menu(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  w.st.drawinfoonexit = 0;
  if (w.st.tutorial == 1 && w.st.music == 0) {
    SoundId track = track_sound(w, whole(w.st.musicplaying));
    if (track >= 0 && !w.pf.sound_playing(track)) w.pf.sound_loop(track);
  }
  for (const MenuButton& b : kButtons) w.destroy_all(I.*b.kind);
  w.destroy_all(ids.green_on);
  w.destroy_all(ids.red_off);
  w.pf.ads_banner(-884, -844);
}

void controller_back(World& w, Entity& e) {
  w.set_alarm(e, 0, 35);
  stop_game_tracks(w);
  if (w.st.drawinfoonexit == 1)
    close_menu(w);
  else
    w.st.drawinfoonexit = 1;
}

void controller_alarm0(World& w, Entity&) {
  w.pf.ads_banner(64, 0);
}

void controller_draw(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawinfoonexit != 1) return;
  w.draw_rect(64, 64, 352, 512, kNavy).layer = Layer::Panel;
  w.draw_rect(80, 80, 336, 496, kDarkRed);
  w.draw_text(kScreenW / 2, 152, "Paused", kWhite, HAlign::Center, VAlign::Top, Font::Large);
  w.draw_text(kScreenW / 2, 192, "Score " + format_number(w.st.score), kYellow, HAlign::Center,
              VAlign::Top, Font::Normal);
  for (const MenuButton& b : kButtons) {
    // The vibration button exists on phones only.
    if (I.*b.kind == I.K_vibrations && !w.pf.is_phone()) continue;
    if (!w.exists(I.*b.kind)) w.create(I.*b.kind, kMenuX, b.y);
  }
}

// ---- exit to the main menu

void exitmenu_create(World& w, Entity&) {
  w.pf.games_post_score(leaderboard_id(w, Leaderboard::BlocksDestroyed), w.st.blocksdestroyed);
  if (w.st.sandboxmode == 1)
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Sandbox), w.st.score);
  if (w.st.maingamestarted == 1 && w.st.customlevels == 0)
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Main), w.st.score);
  highscore_offer(w, highscore_entry_name(w), w.st.score);
  if (w.pf.games_available())
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Main), w.st.score);
  save_ach(w);
}

void exitmenu_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  for (SoundId s : I.S_stop_on_exit)
    if (w.pf.sound_playing(s)) w.pf.sound_stop(s);
  press_feedback(w);
  // Leaving ends the game, so its score joins the lifetime total as a game over's does. The
  // blocks copy the score into `overalscorebak` after this press in the same frame, and they
  // would copy the 0, so the score is booked here and the copy is emptied.
  if (w.st.score > 0) w.st.overallscore += w.st.score;
  w.st.overalscorebak = 0;
  w.st.score = 0;
  w.goto_screen("main_menu");
}

// ---- restart the level

void restart_step(World& w, Entity& e) {
  button_hover(w, e);
  if (w.st.blocktotallives < 0) w.st.blocktotallives = 0;
}

void restart_press(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  // One restart (one life) however many presses reach the button in one frame: the screen
  // only changes at the end of the frame.
  if (e.get(F_used) == 1) return;
  e.set(F_used, 1);
  press_feedback(w);
  Record& st = w.st;
  // The tutorial's restarts are free, so it never ends in a game over.
  const bool tutorial = st.tutorial == 1;
  if (st.blocktotallives <= 0 && st.beatscore == 0 && !tutorial) {
    w.each(I.K_block, [&](Entity& b) { w.change_kind(b, I.K_gameover); });
    w.destroy_all(ids.hud);
    w.goto_screen("HighScores");
    return;
  }
  if (st.blocktotallives > 0 || tutorial) {
    st.roomcouterforrest += 1;
    if (!tutorial) st.blocktotallives -= 1;
    w.restart_screen();
  }
  if (st.beatscore == 1 && st.blocktotallives <= 0) w.goto_screen("main_menu");
}

void restart_destroy(World& w, Entity&) {
  w.st.roomcouterforrest = 0;
}

// ---- the three switches

void musictoggle_press(World& w, Entity&) {
  press_feedback(w);
  if (w.st.music == 1) {
    w.st.music = 0;
    if (w.st.randomizecount > 100) w.st.randomizecount = 0;
  } else {
    w.st.music = 1;
  }
}

void vibrations_press(World& w, Entity&) {
  press_feedback(w);
  if (w.st.vibrations == 0 && w.pf.is_phone()) {
    w.pf.haptic(13);
    w.st.vibrations = 1;
    w.st.phoneenabled = 1;
  } else if (w.st.vibrations == 1) {
    w.st.vibrations = 0;
  }
}

void quit_press(World& w, Entity&) {
  press_feedback(w);
  w.quit();
}

KindDef& menu_button(Registry& reg, const char* kind, const char* sprite, const char* label,
                     Handler press) {
  return define_button(reg, kind, sprite, kMenuBtnW, kMenuBtnH, label, press)
      .with_depth(kButtonDepth)
      .drawn_on(Layer::Overlay);
}

}  // namespace

void register_ingame_menu(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.K_block = reg.kind("obj_block_controler");
  I.K_gameover = reg.kind("obj_gameoverblock");
  const char* const stop_on_exit[] = {"SndBlockCrack", "BlockShake", "sndBlockMove",
                                      "sndbloccollison", "sndtakeblock1"};
  for (int i = 0; i < 5; ++i) I.S_stop_on_exit[i] = reg.sound(stop_on_exit[i]);

  I.K_controller = reg.define("obj_Ingame_Menu_controler")
                       .drawn_on(Layer::Overlay)
                       .with_depth(kControllerDepth)
                       .on(Ev::Create, controller_create)
                       .on(Ev::BackKey, controller_back)
                       .on_alarm(0, controller_alarm0)
                       .on(Ev::Draw, controller_draw)
                       .id;
  I.K_exitmenu =
      menu_button(reg, "obj_exit_menu", "spr_btn_menu_exit_to_menu", "Exit to menu", exitmenu_press)
          .on(Ev::Create, exitmenu_create)
          .id;
  I.K_restart =
      menu_button(reg, "objRestart", "spr_btn_menu_restart", "Restart level", restart_press)
          .on(Ev::Step, restart_step)
          .on(Ev::Destroy, restart_destroy)
          .id;
  I.K_musictoggle =
      menu_button(reg, "objingamemusictoggle", "spr_btn_menu_music", "Music", musictoggle_press)
          .on(Ev::Step, switch_step<&Record::music, 0, 1, 155>)
          .id;
  I.K_soundtoggle =
      menu_button(reg, "objingamesoundtoggle", "spr_btn_menu_sound", "Sound", sound_toggle_press)
          .on(Ev::Step, switch_step<&Record::gamesound, 1, 2, 155>)
          .id;
  I.K_vibrations = menu_button(reg, "objingamevibrations", "spr_btn_menu_vibration", "Vibration",
                               vibrations_press)
                       .on(Ev::Create, remove_on_desktop)
                       .on(Ev::Step, vibration_step<164>)
                       .id;
  I.K_quit = menu_button(reg, "obj_ingame_exit", "spr_btn_menu_quit", "Quit game", quit_press).id;
}

}  // namespace cubi::screens
