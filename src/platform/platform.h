// The contract between the game and the machine it runs on. The core calls only these;
// the headless implementations serve tests and the runner, the SDL ones the real game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

class SoundOut {
 public:
  virtual ~SoundOut() = default;
  virtual void play(SoundId s, bool loop) = 0;
  virtual void stop(SoundId s) = 0;
  virtual bool playing(SoundId s) = 0;
  // Called at the start of every frame with the frame number (the headless clock).
  virtual void advance(int64_t /*frame*/) {}
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void effect(int n) = 0;
  virtual void stop() = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceKind kind() const = 0;
  virtual void keep_awake(bool on) = 0;
  virtual bool network_connected() const = 0;
};

// Whole small files in the game's save directory, by base name ("hiscore.dat").
class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool read(const std::string& name, std::string& out) = 0;
  // Replaces the file as a whole; false when it could not be written (the old file stays).
  virtual bool write(const std::string& name, const std::string& data) = 0;
  // Something is at that name, a file the game cannot read included.
  virtual bool exists(const std::string& name) = 0;
  virtual bool remove(const std::string& name) = 0;
  // False when what the game writes to this file is not being kept: the file is there but
  // cannot be read (it is then left exactly as it is, never written or removed), or its
  // last write failed, or nothing can be saved at all.
  virtual bool keeps(const std::string& name) = 0;
};

// Read-only files that come with the game, by path inside its data ("levels/level01.txt"):
// a folder on disk for the desktop, files the page preloads in a browser, a phone's bundle.
enum class AssetRead { Ok, Missing, TooLarge };
class Assets {
 public:
  virtual ~Assets() = default;
  // The whole file into `out` when it is at most `limit` bytes; `out` is empty otherwise.
  virtual AssetRead read(const std::string& name, size_t limit, std::string& out) = 0;
  // The file's name for messages (a path on disk).
  virtual std::string where(const std::string& name) const = 0;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual bool available() = 0;
  virtual bool signed_in() = 0;
  virtual void sign_in() = 0;
  virtual void sign_out() = 0;
  virtual void post_score(const std::string& board, double value) = 0;
  virtual void post_achievement(const std::string& id, double percent) = 0;
  virtual void show_leaderboards() = 0;
  virtual void show_achievements() = 0;
  // Called at the start of every frame with the frame number: a sign-in finishes later.
  virtual void advance(int64_t /*frame*/) {}
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void init(const std::string& unit) = 0;
  virtual void banner(double x, double y) = 0;
};

// Particle effects are fire-and-forget; the front end animates them.
class Effects {
 public:
  virtual ~Effects() = default;
  virtual void create(Fx type, FxSize size, double x, double y, Color c, bool above) = 0;
  virtual void clear() {}  // the screen changed
};

struct Platform {
  SoundOut* sound = nullptr;
  Haptics* haptics = nullptr;
  Device* device = nullptr;
  Storage* storage = nullptr;
  Assets* assets = nullptr;  // nullptr: the data folder beside the program
  GamesService* games = nullptr;
  Ads* ads = nullptr;
  Effects* effects = nullptr;
};

}  // namespace cubi
