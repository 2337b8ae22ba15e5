// The HighScores screen in its two uses (after a game, and from the options screen) and the
// options screen's button that opens it.
#include "game/buttons.h"
#include "game/fields.h"
#include "progress/hiscores.h"
#include "progress/progress_module.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

namespace {

KindId K_gotohighscore, K_highscore, K_score_bg, K_reset, K_hsback, K_controller, K_hud;
ScreenId SC_highscores, SC_options, SC_main_menu;

constexpr FieldId F_started = fid("started");    // the first frame's work is done
constexpr FieldId F_canleave = fid("canleave");  // the continue prompt shows

// ---- objGoToHighscore (options screen) ----

void gotohighscore_press(World& w, Entity&) {
  press_feedback(w);
  w.st.menutohighscore = 1;
  w.goto_screen(SC_highscores);
}

// ---- objHighScore: the table, and the end of a game ----

void highscore_create(World& w, Entity&) {
  w.destroy_all(K_hud);
  w.destroy_all(K_controller);
}

void highscore_begin(World& w, Entity& e) {
  w.destroy_all(K_controller);
  if (e.get(F_started) == 1) return;
  e.set(F_started, 1);
  if (w.st.menutohighscore != 0) return;
  highscore_post_mode_board(w);
  highscore_offer(w, highscore_entry_name(w), w.st.score);
  if (w.pf.games_available()) {
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Main), w.st.score);
    w.pf.games_show_leaderboards();
  }
  w.set_alarm(e, 0, 25);
}

void highscore_alarm0(World&, Entity& e) {
  e.set(F_canleave, 1);
}

void highscore_press_any(World& w, Entity& e) {
  if (e.get(F_canleave) == 1) w.goto_screen(SC_main_menu);
}

void highscore_draw(World& w, Entity& e) {
  // The box is (140, 48) to (screen width - 100, screen height - 100); the rows sit on the
  // score background, names at its left edge and scores flush right.
  const double left = 140, right = kScreenW - 100, top = 80, row = 30;
  HiTable t = highscore_table(w);
  for (size_t i = 0; i < kHiPlaces; ++i) {
    double y = top + row * double(i);
    if (i < t.size()) {
      w.draw_text(left, y, t[i].name);
      w.draw_text(right, y, format_number(t[i].score), kWhite, HAlign::Right);
    } else {
      w.draw_text(left, y, "-----", kSilver);
    }
  }
  if (e.get(F_canleave) == 1)
    w.draw_text(210, 565, w.pf.is_phone() ? "Tap to continue." : "Click to continue.", kWhite,
                HAlign::Center);
}

// ---- Reset and Back: only when the table was opened from the options screen ----

void only_from_options(World& w, Entity& e) {
  if (w.st.menutohighscore != 1) w.destroy(e);
}

void reset_press(World& w, Entity&) {
  highscore_clear(w);
  press_feedback(w);
  highscore_write_placeholder(w);
}

void hsback_press(World& w, Entity&) {
  press_feedback(w);
  w.st.menutohighscore = 0;
  w.goto_screen(SC_options);
}

void highscores_layout(World& w) {
  w.create(K_score_bg, 0, 0);
  w.create(K_highscore, 0, 0);
  w.create(K_reset, 104, 420);
  w.create(K_hsback, 104, 600);
}

}  // namespace

void register_highscore_screen(Registry& reg) {
  SC_highscores = reg.screen("HighScores");
  SC_options = reg.screen("options");
  SC_main_menu = reg.screen("main_menu");
  K_controller = reg.kind("obj_setep_block");
  K_hud = reg.kind("obj_Game_HUD");

  K_gotohighscore = reg.kind("objGoToHighscore");
  reg.define("objGoToHighscore")
      .with_sprite(reg.define_sprite("spr_btn_highscores", 184, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::PressOver, gotohighscore_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "High Scores"); });

  K_score_bg = reg.kind("objDraw_score_bg");
  reg.define("objDraw_score_bg").with_depth(100).on(Ev::Draw, [](World& w, Entity&) {
    w.draw_rect(64, 64, 352, 392, kOlive).layer = Layer::Panel;
  });

  K_highscore = reg.kind("objHighScore");
  reg.define("objHighScore")
      .on(Ev::Create, highscore_create)
      .on(Ev::BeginStep, highscore_begin)
      .on_alarm(0, highscore_alarm0)
      .on(Ev::PressAny, highscore_press_any)
      .on(Ev::Draw, highscore_draw);

  K_reset = reg.kind("objResetScore");
  reg.define("objResetScore")
      .with_sprite(reg.define_sprite("spr_btn_resetscores", 208, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::Create, only_from_options)
      .on(Ev::PressOver, reset_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Reset scores"); });

  K_hsback = reg.kind("objhighscoreback");
  reg.define("objhighscoreback")
      .with_sprite(reg.define_sprite("spr_btn_highscoreback", 208, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::Create, only_from_options)
      .on(Ev::PressOver, hsback_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Back"); });

  reg.define_screen("HighScores", highscores_layout, 0x101830);
}

}  // namespace cubi
