// The game's calls to the machine: each one forwarded to the platform interface that serves
// it and, while recording is on, kept as the line the runner prints ("sound clickbuttons").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/registry.h"

namespace cubi {

// A platform call as the runner prints it ("sound clickbuttons", "haptic 3", ...).
struct PfEvent {
  enum Type : uint8_t {
    Sound,
    Loop,
    Stop,
    Haptic,
    HapticStop,
    Effect,
    AdsInit,
    AdsBanner,
    GamesSignin,
    GamesSignout,
    PostScore,
    PostAchievement,
    ShowLeaderboards,
    ShowAchievements,
    Write,
    Delete,
    Screen,
    FlushTextures,
    Quit
  } type;
  PfEvent(Type t = Quit) : type(t) {}
  int a = 0;  // sound, haptic number, screen, effect type
  int b = 0;  // effect size, above
  double x = 0, y = 0;
  Color color = 0;
  std::string s;
};

// Every call does nothing (and answers false or the desktop) where the interface it needs is
// missing, and is recorded all the same, so a trace reads alike with or without a machine.
class PlatformCalls {
 public:
  PlatformCalls(const Registry& reg, const Platform& pf)
      : reg_(reg), pf_(pf), looping_(reg.sound_count(), false) {}

  // The frame's clock for the interfaces that keep time (a sound ends, a sign-in finishes).
  void advance(int64_t frame);
  // A new screen starts: the old one's effects go; recorded as "screen NAME".
  void screen_started(ScreenId s);
  void quit_started() { record({PfEvent::Quit}); }

  void sound_play(SoundId s);
  void sound_loop(SoundId s);
  void sound_stop(SoundId s);
  bool sound_playing(SoundId s);
  void haptic(int n);
  void haptic_stop();
  DeviceKind device() const;
  bool is_phone() const { return device() != DeviceKind::Desktop; }
  bool network_connected();
  void keep_awake(bool on);
  void effect(Fx type, FxSize size, double x, double y, Color c, bool above);
  bool file_read(const std::string& name, std::string& out);
  bool file_write(const std::string& name, const std::string& data);
  bool file_exists(const std::string& name);
  bool file_delete(const std::string& name);
  bool file_kept(const std::string& name);  // false: writes to it are not being kept
  Assets* assets() const { return pf_.assets; }
  bool games_available();
  bool games_signed_in();
  void games_sign_in();
  void games_sign_out();
  void games_post_score(const std::string& board, double value);
  void games_post_achievement(const std::string& id, double percent);
  void games_show_leaderboards();
  void games_show_achievements();
  void ads_init(const std::string& unit);
  void ads_banner(double x, double y);
  void flush_textures();

  bool recording = true;
  std::vector<PfEvent> events;  // recorded since the last take
  std::string format_event(const PfEvent& ev) const;

  // Grows with every call that acts on the machine (a sound, a vibration, an effect, a write,
  // a games-service or ads call, a new screen) and with every answer that may change by
  // itself from one frame to the next: a sound played once and still playing (it will end),
  // the network, the games service, whether a file is being kept. Answers that only a call
  // of the game can change (a looping or silent sound, the device, a file's content) leave it.
  // A frame that left it alone neither acted nor asked anything that could turn out otherwise
  // in the next one.
  uint64_t stirs() const { return stirs_; }

 private:
  void record(PfEvent ev) {
    ++stirs_;
    if (recording) events.push_back(std::move(ev));
  }
  void record(PfEvent::Type t, int a) {
    PfEvent ev{t};
    ev.a = a;
    record(std::move(ev));
  }
  void record(PfEvent::Type t, std::string s, double x = 0) {
    PfEvent ev{t};
    ev.s = std::move(s);
    ev.x = x;
    record(std::move(ev));
  }

  const Registry& reg_;
  Platform pf_;
  uint64_t stirs_ = 0;
  std::vector<bool> looping_;  // by sound: last started as a loop (and not stopped since)
};

}  // namespace cubi
