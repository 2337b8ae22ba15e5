// The desktop's answers to the platform interfaces beside sound and effects.
#pragma once

#include <string>

#include "platform/local_services.h"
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

// No games service and no banners on a desktop.
using DesktopGames = LocalGames;
using DesktopAds = LocalAds;

}  // namespace cubi
