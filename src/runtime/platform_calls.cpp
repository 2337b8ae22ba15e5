// Forwarding and recording of the game's platform calls, and the runner's line for each.
#include "runtime/platform_calls.h"

#include <cstdio>

#include "runtime/format.h"

namespace cubi {

// Gives the word that format_event prints for an effect type. The switch has no default, so a
// value outside the enum, possible because format_event casts it from a plain int, falls through
// to "?".
const char* fx_name(Fx f) {
  switch (f) {
    case Fx::Spark: return "spark";
    case Fx::Star: return "star";
    case Fx::Smoke: return "smoke";
    case Fx::SmokeUp: return "smokeup";
    case Fx::Cloud: return "cloud";
    case Fx::Firework: return "firework";
    case Fx::Explosion: return "explosion";
    case Fx::Ring: return "ring";
    case Fx::Flare: return "flare";
  }
  return "?";
}

const char* fx_size_name(FxSize s) {
  switch (s) {
    case FxSize::Small: return "small";
    case FxSize::Medium: return "medium";
    case FxSize::Large: return "large";
  }
  return "?";
}

// Passes the frame number to the sound and games back ends when they exist. It records no event,
// so a frame in which the game calls nothing adds no line.
void PlatformCalls::advance(int64_t frame) {
  if (pf_.sound) pf_.sound->advance(frame);
  if (pf_.games) pf_.games->advance(frame);
}

// Effects still running from the previous screen are cleared before the new screen's event is
// recorded.
void PlatformCalls::screen_started(ScreenId s) {
  if (pf_.effects) pf_.effects->clear();
  record(PfEvent::Screen, s);
}

// A negative id is dropped whole: nothing is forwarded or recorded. An id past the end of looping_
// is still played and recorded, but has no loop flag to update.
void PlatformCalls::sound_play(SoundId s) {
  if (s < 0) return;
  // Playing once takes back an earlier sound_loop of the same id, so sound_playing again treats
  // the sound as one that can end by itself.
  if (size_t(s) < looping_.size()) looping_[size_t(s)] = false;
  if (pf_.sound) pf_.sound->play(s, false);
  record(PfEvent::Sound, s);
}

void PlatformCalls::sound_loop(SoundId s) {
  if (s < 0) return;
  // The flag tells sound_playing that this sound won't end unaided, so asking about it need not
  // raise stirs_.
  if (size_t(s) < looping_.size()) looping_[size_t(s)] = true;
  if (pf_.sound) pf_.sound->play(s, true);
  record(PfEvent::Loop, s);
}

void PlatformCalls::sound_stop(SoundId s) {
  if (s < 0) return;
  if (size_t(s) < looping_.size()) looping_[size_t(s)] = false;
  if (pf_.sound) pf_.sound->stop(s);
  record(PfEvent::Stop, s);
}

// Without a sound back end the answer is false. The test for a negative id comes first, and since
// on is then false, the size_t cast below never sees one.
bool PlatformCalls::sound_playing(SoundId s) {
  bool on = s >= 0 && pf_.sound && pf_.sound->playing(s);
  // A silent sound stays silent until the game plays it, and a loop plays until it is
  // stopped; a sound played once ends by itself, at a frame nobody here knows.
  if (on && !(size_t(s) < looping_.size() && looping_[size_t(s)])) ++stirs_;
  return on;
}

// The event is recorded even when the platform has no haptics, so the recorded list doesn't depend
// on the device.
void PlatformCalls::haptic(int n) {
  if (pf_.haptics) pf_.haptics->effect(n);
  record(PfEvent::Haptic, n);
}

void PlatformCalls::haptic_stop() {
  if (pf_.haptics) pf_.haptics->stop();
  record({PfEvent::HapticStop});
}

DeviceKind PlatformCalls::device() const {
  return pf_.device ? pf_.device->kind() : DeviceKind::Desktop;
}

// The connection can change without any call from the game, so asking raises stirs_ even when
// there is no device to ask.
bool PlatformCalls::network_connected() {
  ++stirs_;
  return pf_.device && pf_.device->network_connected();
}

void PlatformCalls::keep_awake(bool on) {
  ++stirs_;
  if (pf_.device) pf_.device->keep_awake(on);
}

void PlatformCalls::effect(Fx type, FxSize size, double x, double y, Color c, bool above) {
  if (pf_.effects) pf_.effects->create(type, size, x, y, c, above);
  PfEvent ev{PfEvent::Effect};
  ev.a = int(type);
  // Size and the above flag share one int: the low four bits hold the size and 16 marks above. A
  // size of value 2 drawn above gives 18, and format_event gets 2 back with & 15. A size value of
  // 16 or more would collide with the flag.
  ev.b = int(size) | (above ? 16 : 0);
  ev.x = x;
  ev.y = y;
  ev.color = c;
  record(ev);
}

bool PlatformCalls::file_read(const std::string& name, std::string& out) {
  return pf_.storage && pf_.storage->read(name, out);
}

// The event goes in before the write is tried, so it records the request, not its success. The
// result is false when there is no storage.
bool PlatformCalls::file_write(const std::string& name, const std::string& data) {
  record(PfEvent::Write, name);
  return pf_.storage && pf_.storage->write(name, data);
}

bool PlatformCalls::file_exists(const std::string& name) {
  return pf_.storage && pf_.storage->exists(name);
}

bool PlatformCalls::file_delete(const std::string& name) {
  record(PfEvent::Delete, name);
  return pf_.storage && pf_.storage->remove(name);
}

bool PlatformCalls::file_kept(const std::string& name) {
  ++stirs_;  // the writer may fail later
  return pf_.storage && pf_.storage->keeps(name);
}

bool PlatformCalls::games_available() {
  ++stirs_;
  return pf_.games && pf_.games->available();
}
bool PlatformCalls::games_signed_in() {
  ++stirs_;  // a sign-in finishes some frames after it was asked for
  return pf_.games && pf_.games->signed_in();
}

void PlatformCalls::games_sign_in() {
  if (pf_.games) pf_.games->sign_in();
  record({PfEvent::GamesSignin});
}

void PlatformCalls::games_sign_out() {
  if (pf_.games) pf_.games->sign_out();
  record({PfEvent::GamesSignout});
}

// The score travels beside the board name in the event, and format_event prints it from ev.x.
void PlatformCalls::games_post_score(const std::string& board, double value) {
  if (pf_.games) pf_.games->post_score(board, value);
  record(PfEvent::PostScore, board, value);
}

void PlatformCalls::games_post_achievement(const std::string& id, double percent) {
  if (pf_.games) pf_.games->post_achievement(id, percent);
  record(PfEvent::PostAchievement, id, percent);
}

void PlatformCalls::games_show_leaderboards() {
  if (pf_.games) pf_.games->show_leaderboards();
  record({PfEvent::ShowLeaderboards});
}

void PlatformCalls::games_show_achievements() {
  if (pf_.games) pf_.games->show_achievements();
  record({PfEvent::ShowAchievements});
}

void PlatformCalls::ads_init(const std::string& unit) {
  if (pf_.ads) pf_.ads->init(unit);
  record(PfEvent::AdsInit, unit);
}

void PlatformCalls::ads_banner(double x, double y) {
  if (pf_.ads) pf_.ads->banner(x, y);
  PfEvent ev{PfEvent::AdsBanner};
  ev.x = x;
  ev.y = y;
  record(ev);
}

// Nothing is forwarded to a back end here; the recorded event is the only result.
void PlatformCalls::flush_textures() {
  record({PfEvent::FlushTextures});
}

// Turns one event into its text line. Which of a, b, x, y, color and s hold meaning depends on the
// type, so each case must read the fields its recording method filled.
std::string PlatformCalls::format_event(const PfEvent& ev) const {
  char col[16];
  switch (ev.type) {
    case PfEvent::Sound: return "sound " + reg_.sound_def(SoundId(ev.a)).name;
    case PfEvent::Loop: return "loop " + reg_.sound_def(SoundId(ev.a)).name;
    case PfEvent::Stop: return "stop " + reg_.sound_def(SoundId(ev.a)).name;
    case PfEvent::Haptic: return "haptic " + std::to_string(ev.a);
    case PfEvent::HapticStop: return "haptic stop";
    case PfEvent::Effect:
      // Six hex digits with leading zeros: 255 gives "#0000FF". Even eight digits would fit in
      // col.
      std::snprintf(col, sizeof col, "#%06X", unsigned(ev.color));
      return std::string("effect ") + fx_name(Fx(ev.a)) + " " + fx_size_name(FxSize(ev.b & 15)) +
             " " + format_number(ev.x) + " " + format_number(ev.y) + " " + col;
    case PfEvent::AdsInit: return "ads init " + ev.s;
    case PfEvent::AdsBanner: return "ads banner " + format_number(ev.x) + " " + format_number(ev.y);
    case PfEvent::GamesSignin: return "games signin";
    case PfEvent::GamesSignout: return "games signout";
    case PfEvent::PostScore: return "games post-score " + ev.s + " " + format_number(ev.x);
    case PfEvent::PostAchievement:
      return "games post-achievement " + ev.s + " " + format_number(ev.x);
    case PfEvent::ShowLeaderboards: return "games show-leaderboards";
    case PfEvent::ShowAchievements: return "games show-achievements";
    case PfEvent::Write: return "write " + ev.s;
    case PfEvent::Delete: return "delete " + ev.s;
    case PfEvent::Screen: return "screen " + reg_.screen_def(ScreenId(ev.a)).name;
    case PfEvent::FlushTextures: return "flush-textures";
    case PfEvent::Quit: return "quit";
  }
  return "?";
}

}  // namespace cubi
