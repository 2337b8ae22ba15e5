// The Back button of the menu screens; the Back key does the same on these screens.
#include <string>

#include "progress/saves.h"
#include "screens/common.h"

namespace cubi::screens {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsBack;
  KindId K_invback;
};

struct BackRoute {
  const char* from;
  const char* to;
};
constexpr BackRoute kRoutes[] = {
    {"Game_modes", "main_menu"},     {"Mode_options", "Game_modes"}, {"Custom_Level", "Game_modes"},
    {"options", "main_menu"},        {"Gamedifficulty", "options"},  {"Music_options", "options"},
    {"pick_music", "Music_options"}, {"sensitivity", "options"},     {"block_pick", "options"},
    {"Name_Entry", "options"},       {"HighScores", "options"},
};

const char* back_target(const std::string& screen) {
  for (const BackRoute& r : kRoutes)
    if (screen == r.from) return r.to;
  // A Back button placed on a screen outside the table still leads somewhere sensible.
  return "main_menu";
}

void back_create(World& w, Entity&) {
  const std::string& s = w.screen_name();
  if (s == "options" || s == "Custom_Level" || s == "Name_Entry")
    w.pf.ads_banner(84, 44);
  else if (s == "block_pick")
    w.pf.ads_banner(84, 20);
  else if (s == "sensitivity")
    w.pf.ads_banner(84, 1310);
  else if (s == "Game_modes" || s == "Mode_options")
    w.pf.ads_banner(84, 1485);
  else
    ensure_touch_marker(w);
}

// On the name screen the button steps aside while the keyboard is up.
void back_begin_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.st.drawkeyboard == 1 && w.screen_name() == "Name_Entry") w.change_kind(e, I.K_invback);
}

void go_back(World& w, Entity&) {
  press_feedback(w);
  const std::string& s = w.screen_name();
  if (s == "options") save_options(w);
  w.goto_screen(back_target(s));
}

}  // namespace

void register_back(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.K_invback = reg.kind("objinvBack");
  define_button(reg, "objback", "spr_btn_back", kWideW, kBtnH, "Back", go_back)
      .on(Ev::Create, back_create)
      .on(Ev::BeginStep, back_begin_step)
      .on(Ev::BackKey, go_back);
}

}  // namespace cubi::screens
