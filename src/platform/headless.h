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

// A games service that is there and answers at once, except that a sign-in, like the real
// service's own sign-in dialog, finishes `signin_frames` frames after it was asked for (the
// player may also cancel it). Posts and views are counted so tests can see them.
class HeadlessGames : public GamesService {
 public:
  bool present = true;        // the device has the service
  bool in = false;            // signed in
  bool accept_signin = true;  // the player completes the sign-in dialog (false: cancels it)
  int signin_frames = 10;     // frames from sign_in() to the status change
  int scores_posted = 0, achievements_posted = 0, views_shown = 0;

  bool available() override { return present && in; }
  bool signed_in() override { return in; }
  void sign_in() override {
    if (present && !in && signin_due_ < 0) signin_due_ = now_ + signin_frames;
  }
  // Signing out does not close a sign-in dialog that is already open.
  void sign_out() override { in = false; }
  bool signin_pending() const { return signin_due_ >= 0; }
  void post_score(const std::string&, double) override { ++scores_posted; }
  void post_achievement(const std::string&, double) override { ++achievements_posted; }
  void show_leaderboards() override { ++views_shown; }
  void show_achievements() override { ++views_shown; }
  void advance(int64_t frame) override {
    now_ = frame;
    if (signin_due_ >= 0 && now_ >= signin_due_) {
      signin_due_ = -1;
      if (accept_signin && present) in = true;
    }
  }

 private:
  int64_t now_ = 0;
  int64_t signin_due_ = -1;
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

// Every headless interface at once, for a world with no machine under it (the runner, tests,
// benchmarks). platform() hands them out with the storage and the effects given: without a
// storage nothing is saved, without effects the headless ones stand in.
struct HeadlessMachine {
  explicit HeadlessMachine(const Registry& reg) : sound(reg) {}
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  Platform platform(Storage* storage = nullptr, Effects* fx = nullptr) {
    Platform pf;
    pf.sound = &sound;
    pf.haptics = &haptics;
    pf.device = &device;
    pf.storage = storage;
    pf.games = &games;
    pf.ads = &ads;
    pf.effects = fx ? fx : &effects;
    return pf;
  }

  HeadlessSound sound;
  HeadlessHaptics haptics;
  HeadlessDevice device;
  HeadlessGames games;
  HeadlessAds ads;
  HeadlessEffects effects;
};

}  // namespace cubi
