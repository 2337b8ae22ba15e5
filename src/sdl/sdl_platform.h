// The desktop's answers to the platform interfaces beside sound and effects.
#pragma once

#include <string>

#include "platform/platform.h"

namespace cubi {

class SdlDevice : public Device {
 public:
  // A desktop counts as connected; a script may say otherwise ("network off").
  explicit SdlDevice(DeviceKind k, bool network = true) : kind_(k), network_(network) {}
  DeviceKind kind() const override { return kind_; }
  void keep_awake(bool on) override;
  bool network_connected() const override { return network_; }

 private:
  DeviceKind kind_;
  bool network_;
};

// A desktop has no vibration motor; playing as a phone, the effects are logged instead.
class SdlHaptics : public Haptics {
 public:
  explicit SdlHaptics(bool log) : log_(log) {}
  void effect(int n) override;
  void stop() override;

 private:
  bool log_;
};

// No games service on a desktop: never available, never signed in, every call ignored.
class DesktopGames : public GamesService {
 public:
  bool available() override { return false; }
  bool signed_in() override { return false; }
  void sign_in() override {}
  void sign_out() override {}
  void post_score(const std::string&, double) override {}
  void post_achievement(const std::string&, double) override {}
  void show_leaderboards() override {}
  void show_achievements() override {}
};

// No banners on a desktop.
class DesktopAds : public Ads {
 public:
  void init(const std::string&) override {}
  void banner(double, double) override {}
};

}  // namespace cubi
