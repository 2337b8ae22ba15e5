// The start-up screen's eye logo and the main menu: title blocks, red trigger, buttons,
// version and credits labels, lives by difficulty and the menu music.
#include "game/fields.h"
#include "game/slots.h"
#include "progress/saves.h"
#include "screens/common.h"
#include "services/config.h"
#include "state/feedback.h"

namespace cubi::screens {

namespace {

constexpr FieldId F_moving = fid("titleblockmoving");
constexpr FieldId F_effects = fid("countforeffects");
constexpr FieldId F_restart = fid("restarttimer");

constexpr const char* kTitle = "CUBIMORA";
constexpr int kTitleLetters = 8;
constexpr int kLetterSize = 44;
constexpr double kTitleY = 40;
// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsMainMenu;
  KindId K_eye, K_menuparent, K_trigger, K_newgame, K_gamemode, K_options, K_exit, K_ads, K_version,
      K_credits, K_firstload, K_achievements, K_tutorial, K_signin, K_leaderboard;
  SoundId S_thunder;
  KindId K_letters[kTitleLetters];
};

double letter_x(int i) {
  return 11 + i * (kLetterSize + 6);
}

// ---- start-up screen

void eye_create(World&, Entity& e) {
  e.image_index = 0;
  e.image_speed = 2;
}
void eye_animation_end(World& w, Entity& e) {
  w.set_alarm(e, 0, 23);
}
void eye_alarm0(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  sfx(w, I.S_thunder);
}

// ---- labels

void ensure_labels(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  if (!w.exists(I.K_version)) w.create(I.K_version, 0, 640);
  if (!w.exists(I.K_credits)) w.create(I.K_credits, 0, 640);
}

void version_draw(World& w, Entity&) {
  if (w.st.logofall != 0) return;
  w.draw_text(kScreenW / 2, 628, "CubiMora V" + w.st.gameverson, kWhite, HAlign::Center,
              VAlign::Top, Font::Normal);
}

void credits_draw(World& w, Entity&) {
  if (w.st.addedtext.empty()) w.st.addedtext = "Guest";
  if (w.st.logofall == 1) {
    w.draw_text(kScreenW / 2, 602, "Game and game concept by", kWhite, HAlign::Center, VAlign::Top,
                Font::Small);
    w.draw_text(kScreenW / 2, 620, "the Cubimora author,", kWhite, HAlign::Center, VAlign::Top,
                Font::Small);
    w.draw_text(kScreenW / 2, 638, "a one-person puzzle studio", kWhite, HAlign::Center,
                VAlign::Top, Font::Small);
  }
  w.draw_text(kScreenW / 2 - 8, 580, "Welcome", kWhite, HAlign::Right, VAlign::Top, Font::Normal);
  w.draw_text(kScreenW / 2 + 8, 580, w.st.addedtext, kWhite, HAlign::Left, VAlign::Top,
              Font::Normal);
}

// ---- title blocks

void title_create(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  e.set(F_moving, 0);
  if (!w.exists(I.K_credits)) ensure_labels(w);
}

void title_step(World& w, Entity& e) {
  if (e.get(F_moving) == 1) {
    w.pf.effect(Fx::SmokeUp, FxSize::Small, e.x() + 8, e.y() - 8, kSilver, true);
    if (w.chance(6)) {
      w.pf.effect(Fx::SmokeUp, FxSize::Small, e.x() + 8, e.y() - 8, kSilver, true);
      w.pf.effect(Fx::SmokeUp, FxSize::Small, e.x() + 9, e.y() - 9, kSilver, true);
    }
  }
  if (w.st.logofall == 1 && w.chance(105) && w.chance(3)) {
    e.set(F_moving, 1);
    e.gravity = 0.8;
    e.gravity_direction = 270;
  }
}

void title_draw(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  int letter = -1;
  for (int i = 0; i < kTitleLetters; ++i)
    if (e.kind == I.K_letters[i]) letter = i;
  w.draw_self(e).plain = letter >= 0;  // its letter is written on it
  if (letter >= 0)
    w.draw_text(e.x() + kLetterSize / 2.0, e.y() + kLetterSize / 2.0,
                std::string(1, kTitle[letter]), kWhite, HAlign::Center, VAlign::Middle,
                Font::Title);
}

void title_outside(World& w, Entity& e) {
  w.destroy(e);
}

// ---- red trigger

void trigger_create(World& w, Entity& e) {
  e.set(F_effects, 0);
  e.set(F_restart, 0);
  w.st.logofall = 0;
}

void trigger_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.exists(I.K_menuparent)) return;
  if (e.get(F_effects) < 500) {
    e.set(F_effects, e.get(F_effects) + 1);
    const Color colours[] = {kRed, kYellow, rgb(255, 128, 0)};
    for (Color c : colours)
      w.pf.effect(Fx::Cloud, FxSize::Medium, e.x() + 125, e.y() - 31, c, true);
  }
  if (e.get(F_effects) == 50) {
    e.gravity = 2;
    e.gravity_direction = 270;
  }
  e.set(F_restart, e.get(F_restart) + 1);
  if (e.get(F_restart) == 150) w.restart_screen();
}

// The bar under the title shows the credits (and brings the title back).
void trigger_draw(World& w, Entity& e) {
  w.draw_self(e);
  w.draw_text(e.x() + 125, e.y() + 8, w.st.logofall == 1 ? "Title" : "Credits", kWhite,
              HAlign::Center, VAlign::Middle, Font::Small);
}

void trigger_press(World& w, Entity& e) {
  press_feedback(w);
  if (w.st.logofall == 1) {
    e.set(F_effects, 0);
    e.set(F_restart, 0);
    w.st.logofall = 0;
    w.restart_screen();
  } else {
    w.st.logofall = 1;
  }
}

// ---- play button

void newgame_create(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  w.pf.ads_banner(84, 1310);
  create_touch_marker(w);
  w.pf.games_post_score(leaderboard_id(w, Leaderboard::BlocksDestroyed), w.st.blocksdestroyed);
  if (w.st.overalscorebak > 0) {
    w.st.overallscore += w.st.overalscorebak;
    w.st.overalscorebak = 0;
  }
  save_ach(w);
  show_save_notice(w);
  w.st.customlevels = 0;
  w.st.tutorial = 0;
  w.st.drawbgonceperlvl = 0;
  if (w.st.addedtext.empty()) w.st.addedtext = "Guest";
  w.st.drawkeyboard = 0;
  if (w.pf.sound_playing(ids.gamemusic)) w.pf.sound_stop(ids.gamemusic);
  if (w.pf.is_phone()) w.pf.keep_awake(true);
  ensure_labels(w);
  if (w.st.firstload == 0) w.create(I.K_firstload, 0, 640);
  // The copy is taken back only when it holds a difficulty at all.
  if (w.st.diffsetting > 1 && w.st.diffchanged >= 1 && w.st.diffchanged <= 8)
    w.st.diffsetting = w.st.diffchanged;
  w.st.score = 0;
  if (!w.exists(I.K_ads)) w.create(I.K_ads, 0, 640);
}

void newgame_step(World& w, Entity& e) {
  button_hover(w, e);
  w.st.blocktotallives = lives_for_difficulty(w.st.diffsetting, w.st.blocktotallives);
}

// The menu music: the menu tune plays whenever music is on and nothing else plays; a game
// that counted its music clock up hands the choice of track back once its tracks stop.
void newgame_end_step(World& w, Entity&) {
  const CommonIds& ids = common_ids(w);
  if (w.st.music == 0 && !any_music_playing(w)) {
    w.pf.sound_loop(ids.main_music);
    w.st.musicplaying = 0;
  }
  if (w.st.Countbeforecheck < 501) w.st.Countbeforecheck = 1;
  if (w.st.Countbeforecheck > 499 && !any_game_track_playing(w)) {
    w.st.musicplaying = 0;
    w.st.Countbeforecheck = 0;
  }
  if (w.st.music == 1) stop_game_tracks(w);
}

void newgame_press(World& w, Entity&) {
  w.st.maingameclock = 0;
  w.st.maingametotalclock = 0;
  for (double layer : {w.st.pickedbg, w.st.pickedbgsmoke})
    if (layer >= 0 && layer < kBackdropLayers) w.backdrop[size_t(layer)].visible = false;
  w.st.BlockMainCountLvls = 0;
  press_feedback(w);
  w.pf.ads_banner(64, 0);
  // No mode selected at all cannot come from the modes screen; play the normal game then.
  if (w.st.maingamestarted == 0 && w.st.sandboxmode == 0 && w.st.dumpermode == 0 &&
      w.st.beatscore == 0 && w.st.beatclock == 0)
    w.st.maingamestarted = 1;
  // The normal game never tops colours up and the sandbox does so by itself, so these two
  // start with the reblocker off. Beat the score and beat the clock are played on the normal
  // game's screen too, but keep the reblocker the player chose for them.
  if (w.st.maingamestarted != 0 || w.st.sandboxmode != 0) {
    w.goto_screen("room1Maingame");
    w.st.reblocker = 0;
  } else if (w.st.beatscore != 0 || w.st.beatclock != 0) {
    w.goto_screen("room1Maingame");
  }
  if (w.st.dumpermode == 1) w.goto_screen("dumperlevel");
}

void ads_create(World& w, Entity&) {
  w.pf.ads_banner(84, 1310);
}

// ---- the other main-menu buttons

constexpr char kGameModesScreen[] = "Game_modes";
constexpr char kOptionsScreen[] = "options";
void exit_press(World& w, Entity&) {
  press_feedback(w);
  w.quit();
}

void main_menu_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  // The play button comes first: its creation sets up the run (labels, music, lives).
  w.create(I.K_newgame, kCentreX, 148);
  for (int i = 0; i < kTitleLetters; ++i) w.create(I.K_letters[i], letter_x(i), kTitleY);
  w.create(I.K_trigger, 83, 100);
  w.create(I.K_gamemode, kCentreX, 204);
  w.create(I.K_options, kCentreX, 260);
  create_centred(w, I.K_achievements, kScreenW / 2, 316);
  create_centred(w, I.K_tutorial, kScreenW / 2, 372);
  w.create(I.K_exit, kCentreX, 428);
  // The games-service buttons exist on phones only; they remove themselves elsewhere.
  create_centred(w, I.K_signin, kScreenW / 2 - 48, 492);
  create_centred(w, I.K_leaderboard, kScreenW / 2 + 48, 492);
}

}  // namespace

void register_main_menu(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.S_thunder = reg.sound("Thunder");
  I.K_firstload = reg.kind("obj_firstload");
  I.K_achievements = reg.kind("objachiements");
  I.K_tutorial = reg.kind("objtutorial");
  I.K_signin = reg.kind("objGoogle_login_out");
  I.K_leaderboard = reg.kind("objGoogleplay_Leaderboard");

  // 60 pictures at two a frame: the animation ends every 30 frames and the thunder follows
  // 23 frames later, at frames 53, 83, 113, 143. None of them is frame 119, when the start-up
  // screen leaves and silences the thunder: a thunder started in that same frame (after the
  // silencing) would roll on over the main menu.
  I.K_eye = reg.define("objvelmoeye")
                .with_sprite(reg.define_sprite("sprVelmoeye", 256, 256, 60))
                .on(Ev::Create, eye_create)
                .on(Ev::AnimationEnd, eye_animation_end)
                .on_alarm(0, eye_alarm0)
                .id;

  I.K_version = reg.define("objdrawverson").on(Ev::Draw, version_draw).id;
  I.K_credits = reg.define("objDrawCredits", 158).on(Ev::Draw, credits_draw).id;

  I.K_menuparent = reg.define("objmenuparent")
                       .with_sprite(reg.define_sprite("spr_title_block", kLetterSize, kLetterSize))
                       .on(Ev::Create, title_create)
                       .on(Ev::Step, title_step)
                       .on(Ev::Draw, title_draw)
                       .on(Ev::OutsideRoom, title_outside)
                       .id;
  const char* const letter_kinds[kTitleLetters] = {"objmenu_C", "objmenu_U", "objmenu_B",
                                                   "objmenu_I", "objmenu_M", "objmenu_O",
                                                   "objmenu_R", "objmenu_A"};
  for (int i = 0; i < kTitleLetters; ++i) {
    std::string spr = std::string("spr_title_") + kTitle[i];
    I.K_letters[i] = reg.define(letter_kinds[i], 0, I.K_menuparent)
                         .with_sprite(reg.define_sprite(spr, kLetterSize, kLetterSize))
                         .id;
  }

  I.K_trigger =
      define_button(reg, "objmenuredtrigger", "spr_menu_redtrigger", 250, 16, "", trigger_press, 1)
          .on(Ev::Create, trigger_create)
          .on(Ev::Step, trigger_step)
          .on(Ev::Draw, trigger_draw)
          .id;

  I.K_newgame =
      define_button(reg, "obj_Newgame", "spr_btn_play", kWideW, kBtnH, "Play", newgame_press)
          .on(Ev::Create, newgame_create)
          .on(Ev::Step, newgame_step)
          .on(Ev::EndStep, newgame_end_step)
          .id;
  I.K_gamemode = define_button(reg, "objGame_Mode", "spr_btn_game_modes", kWideW, kBtnH,
                               "Game modes", goto_press<kGameModesScreen>)
                     .id;
  I.K_options = define_button(reg, "objoptions", "spr_btn_options", kWideW, kBtnH, "Options",
                              goto_press<kOptionsScreen>)
                    .id;
  I.K_exit = define_button(reg, "objexit", "spr_btn_quit", kWideW, kBtnH, "Quit", exit_press).id;
  I.K_ads = reg.define("objMainMenu_ads").on(Ev::Create, ads_create).id;

  reg.define_screen("main_menu", main_menu_layout, 0x101830);
}

}  // namespace cubi::screens
