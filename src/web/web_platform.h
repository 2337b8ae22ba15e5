// The browser's answers to the platform interfaces: saves in localStorage, haptics through
// navigator.vibrate, sound through Web Audio, and the desktop's local games service and ads.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/local_services.h"
#include "platform/platform.h"
#include "runtime/registry.h"

namespace cubi {

// Each file is one localStorage entry, written through at once (durable when write returns).
// Where the browser refuses storage (private mode, quota) the files live on in memory for
// this visit, and one console line says that settings and scores will not be kept.
class WebStorage : public Storage {
 public:
  explicit WebStorage(std::string prefix);
  bool read(const std::string& name, std::string& out) override;
  bool write(const std::string& name, const std::string& data) override;
  bool exists(const std::string& name) override;
  bool remove(const std::string& name) override;
  bool keeps(const std::string& name) override { return usable_ && !failed_.count(name); }
  bool usable() const { return usable_; }

 private:
  void refuse(const std::string& why);
  std::string key(const std::string& name) const { return prefix_ + name; }
  std::string prefix_;
  bool usable_ = true;
  std::map<std::string, std::string> memory_;  // what was read and written this visit
  std::set<std::string> failed_;               // files whose last write was refused
};

// Vibration where the browser has it (Android's), nothing where it has not. The guards (a
// phone, `vibrations` 1) are the game's; this only turns an effect number into a buzz.
class WebHaptics : public Haptics {
 public:
  void effect(int n) override;
  void stop() override;
  static int duration_ms(int effect);  // how long effect n buzzes
};

class WebDevice : public Device {
 public:
  explicit WebDevice(DeviceKind k) : kind_(k) {}
  DeviceKind kind() const override { return kind_; }
  void keep_awake(bool on) override;
  bool network_connected() const override { return true; }

 private:
  DeviceKind kind_;
};

// Sound through Web Audio. The game's questions (is it playing?) are answered by the frame
// clock, exactly as in cubimora-sim, so the page plays the same game; the browser only makes
// the noise: the page's sound worker synthesises the effects once the player's first gesture
// lets sound start, and the music piece by piece just ahead of playback.
class WebSound : public SoundOut {
 public:
  explicit WebSound(const Registry& reg);
  void play(SoundId s, bool loop) override;
  void stop(SoundId s) override;
  bool playing(SoundId s) override { return clock_.playing(s); }
  void advance(int64_t frame) override { clock_.advance(frame); }
  void stop_all();

 private:
  const Registry& reg_;
  HeadlessSound clock_;
};

}  // namespace cubi
