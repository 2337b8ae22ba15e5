// The HighScores screen in its two uses (after a game, and from the options screen) and the
// options screen's button that opens it.
#include "game/buttons.h"
#include "game/fields.h"
#include "game/slots.h"
#include "progress/hiscores.h"
#include "progress/progress_module.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsHighscores;
  KindId K_gotohighscore, K_highscore, K_score_bg, K_reset, K_hsback, K_controller, K_hud;
  ScreenId SC_highscores, SC_options, SC_main_menu;
};

constexpr FieldId F_started = fid("started");    // the first frame's work is done
constexpr FieldId F_canleave = fid("canleave");  // the continue prompt shows

// ---- objGoToHighscore (options screen) ----

void gotohighscore_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  w.st.menutohighscore = 1;
  w.goto_screen(I.SC_highscores);
}

// ---- objHighScore: the table, and the end of a game ----

void highscore_create(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  w.destroy_all(I.K_hud);
  w.destroy_all(I.K_controller);
}

void highscore_begin(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  w.destroy_all(I.K_controller);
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
  const Ids& I = w.reg().ids<Ids>();
  if (e.get(F_canleave) == 1) w.goto_screen(I.SC_main_menu);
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
  const Ids& I = w.reg().ids<Ids>();
  press_feedback(w);
  w.st.menutohighscore = 0;
  w.goto_screen(I.SC_options);
}

void highscores_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  w.create(I.K_score_bg, 0, 0);
  w.create(I.K_highscore, 0, 0);
  w.create(I.K_reset, 104, 420);
  w.create(I.K_hsback, 104, 600);
}

}  // namespace

void register_highscore_screen(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.SC_highscores = reg.screen("HighScores");
  I.SC_options = reg.screen("options");
  I.SC_main_menu = reg.screen("main_menu");
  I.K_controller = reg.kind("obj_setep_block");
  I.K_hud = reg.kind("obj_Game_HUD");

  I.K_gotohighscore = reg.kind("objGoToHighscore");
  reg.define("objGoToHighscore")
      .with_sprite(reg.define_sprite("spr_btn_highscores", 184, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::PressOver, gotohighscore_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "High Scores"); });

  I.K_score_bg = reg.kind("objDraw_score_bg");
  reg.define("objDraw_score_bg").with_depth(100).on(Ev::Draw, [](World& w, Entity&) {
    w.draw_rect(64, 64, 352, 392, kOlive).layer = Layer::Panel;
  });

  I.K_highscore = reg.kind("objHighScore");
  reg.define("objHighScore")
      .on(Ev::Create, highscore_create)
      .on(Ev::BeginStep, highscore_begin)
      .on_alarm(0, highscore_alarm0)
      .on(Ev::PressAny, highscore_press_any)
      .on(Ev::Draw, highscore_draw);

  I.K_reset = reg.kind("objResetScore");
  reg.define("objResetScore")
      .with_sprite(reg.define_sprite("spr_btn_resetscores", 208, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::Create, only_from_options)
      .on(Ev::PressOver, reset_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Reset scores"); });

  I.K_hsback = reg.kind("objhighscoreback");
  reg.define("objhighscoreback")
      .with_sprite(reg.define_sprite("spr_btn_highscoreback", 208, 48, 2))
      .on(Ev::Step, button_hover)
      .on(Ev::Create, only_from_options)
      .on(Ev::PressOver, hsback_press)
      .on(Ev::Draw, [](World& w, Entity& e) { draw_labelled_button(w, e, "Back"); });

  reg.define_screen("HighScores", highscores_layout, 0x101830);
}

}  // namespace cubi
