// The start-up routine and the start-up screen.
#include "state/startup.h"

#include "game/slots.h"
#include "progress/saves.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsStartup;
  KindId K_load, K_eye;  // the eye logo belongs to the screens module
  SoundId S_thunder;
  ScreenId SC_main_menu;
};

void set_device_fields(World& w) {
  w.st.gamesound = 1;
  w.st.firstload = 0;
  w.st.diffsetting = 1;
  w.st.logofall = 0;
  w.st.vibrations = 0;
  w.st.phoneenabled = 0;
  if (w.pf.is_phone()) {
    w.st.vibrations = 1;
    w.st.phoneenabled = 1;
  }
}

void leave(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  if (w.pf.sound_playing(I.S_thunder)) w.pf.sound_stop(I.S_thunder);
  w.goto_screen(I.SC_main_menu);
}

void load_create(World& w, Entity& e) {
  w.st.titleblockmoving = 0;
  w.set_alarm(e, 11, 119);
  startup_routine(w);
}

void load_draw(World& w, Entity&) {
  w.draw_text(70, 576, "A puzzle game of sliding blocks", kWhite);
}

void startup_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  w.create(I.K_load, 0, 0);
  w.create(I.K_eye, 80, 160);
}

}  // namespace

void scrgamestart(World& w) {
  w.randomize();
  w.pf.ads_init(ad_unit_id(w));
  // Every field takes its start value (the version and the device fields among them).
  Record fresh;
  fresh.vibrations = fresh.phoneenabled = w.pf.is_phone() ? 1 : 0;
  w.st = fresh;
  load_game_name(w);
  load_ach(w);
  w.st.timesplayed += 1;
  load_options(w);
}

void startup_routine(World& w) {
  set_device_fields(w);
  scrgamestart(w);
  w.st.Countbeforecheck = 0;
}

void register_state(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.S_thunder = reg.sound("Thunder");
  I.SC_main_menu = reg.screen("main_menu");
  I.K_load = reg.kind("objLoad_to_Main_game");
  I.K_eye = reg.kind("objvelmoeye");
  reg.define("objLoad_to_Main_game")
      .on(Ev::Create, load_create)
      .on_alarm(11, [](World& w, Entity&) { leave(w); })
      .on(Ev::PressAny, [](World& w, Entity&) { leave(w); })
      .on(Ev::Draw, load_draw);
  reg.define_screen("startup", startup_layout, 0x000000);
}

}  // namespace cubi
