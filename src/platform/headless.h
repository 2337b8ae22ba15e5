// Headless platform: no window, no speakers. Sounds "play" for their catalog length on the
// frame clock, so is-playing answers as the real mixer would.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/registry.h"

namespace cubi {

class HeadlessSound : public SoundOut {
 public:
  explicit HeadlessSound(const Registry& reg);
  void play(SoundId s, bool loop) override;
  void stop(SoundId s) override;
  bool playing(SoundId s) override;
  void advance(int64_t frame) override { now_ = frame; }
  // Length of a sound in frames at 30 frames a second.
  static int64_t frames_of(int ms) { return (int64_t(ms) * 30 + 999) / 1000; }

 private:
  struct Voice {
    int64_t start = -1;
    bool loop = false;
  };
  const Registry& reg_;
  std::vector<Voice> voices_;
  int64_t now_ = 0;
};

class HeadlessHaptics : public Haptics {
 public:
  void effect(int) override {}
  void stop() override {}
};

class HeadlessDevice : public Device {
 public:
  DeviceKind device = DeviceKind::Desktop;
  bool network = true;
  bool awake = false;
  DeviceKind kind() const override { return device; }
  void keep_awake(bool on) override { awake = on; }
  bool network_connected() const override { return network; }
};

// A games service that is there and answers at once; sign-in follows the calls.
class HeadlessGames : public GamesService {
 public:
  bool present = true;
  bool in = false;
  bool available() override { return present && in; }
  bool signed_in() override { return in; }
  void sign_in() override { in = present; }
  void sign_out() override { in = false; }
  void post_score(const std::string&, double) override {}
  void post_achievement(const std::string&, double) override {}
  void show_leaderboards() override {}
  void show_achievements() override {}
};

class HeadlessAds : public Ads {
 public:
  void init(const std::string&) override {}
  void banner(double, double) override {}
};

class HeadlessEffects : public Effects {
 public:
  void create(Fx, FxSize, double, double, Color, bool) override {}
};

}  // namespace cubi
