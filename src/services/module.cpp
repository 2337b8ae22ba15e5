// Registration of the games-service buttons: the sign-in toggle, the leaderboard button and the
// achievement-list button. They exist on phones only; on a desktop each removes itself as soon
// as it is created.
#include "game/buttons.h"
#include "game/modules.h"
#include "game/slots.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

namespace {

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsServices;
  ScreenId SC_ach_page1 = kNoScreen;
};

constexpr int kSigninUnlockDelay = 35;  // frames from asking to sign in to the signed-in unlock

void login_create(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  // The achievement pages move the banner here; it is asked for even where the toggle goes.
  if (w.screen() == I.SC_ach_page1) w.pf.ads_banner(84, 20);
  if (!w.pf.is_phone()) {
    w.destroy(e);
    return;
  }
  e.image_speed = 0;
  e.image_index = w.pf.games_signed_in() ? 0 : 1;
}

void login_step(World& w, Entity& e) {
  // Without a network the player cannot stay signed in. Asking only while signed in keeps the
  // service's own sign-in dialog, if one is open, undisturbed.
  if (!w.pf.network_connected() && w.pf.games_signed_in()) w.pf.games_sign_out();
  e.image_index = w.pf.games_signed_in() ? 0 : 1;
}

void login_press(World& w, Entity& e) {
  if (!w.pf.games_signed_in()) {
    w.pf.games_sign_in();
    w.set_alarm(e, 1, kSigninUnlockDelay);
  }
  // A sign-in only completes later, so this signs out only a player who was signed in.
  if (w.pf.games_signed_in()) w.pf.games_sign_out();
}

void login_alarm1(World& w, Entity&) {
  // Posted whether or not the sign-in went through: the service ignores it when it did not.
  w.pf.games_post_achievement(service_achievement_id(w, kAchSignedIn), 100);
}

void phone_only_create(World& w, Entity& e) {
  if (!w.pf.is_phone()) w.destroy(e);
}

void leaderboard_press(World& w, Entity&) {
  press_feedback(w);
  if (!w.pf.games_signed_in()) w.pf.games_sign_in();
  if (w.pf.games_available()) w.pf.games_show_leaderboards();
}

void achievements_press(World& w, Entity&) {
  if (!w.pf.games_signed_in()) w.pf.games_sign_in();
  if (w.pf.games_available()) w.pf.games_show_achievements();
}

}  // namespace

void register_services(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.SC_ach_page1 = reg.screen("Ach_page1");

  reg.define("objGoogle_login_out")
      .with_sprite(reg.define_sprite("sprGoogle_play_log", 64, 64, 2))
      .on(Ev::Create, login_create)
      .on(Ev::Step, login_step)
      .on(Ev::PressOver, login_press)
      .on_alarm(1, login_alarm1);

  reg.define("objGoogleplay_Leaderboard")
      .with_sprite(reg.define_sprite("sprGoogleplay_Leaderboard", 64, 64, 1))
      .on(Ev::Create, phone_only_create)
      .on(Ev::PressOver, leaderboard_press);

  reg.define("obj_google_ach")
      .with_sprite(reg.define_sprite("sprgoogle_ach", 64, 64, 1))
      .on(Ev::Create, phone_only_create)
      .on(Ev::PressOver, achievements_press);
}

}  // namespace cubi
