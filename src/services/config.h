// Identifiers of the advertising unit and the games service: configuration values, never
// wired into the game's logic. They are read from "cubimora.cfg" in the save directory; a
// missing file, key or unusable value gives the clearly fake default.
#pragma once

#include <string>
#include <string_view>

namespace cubi {

class World;

enum class Leaderboard { BlocksDestroyed, Main, Sandbox };

// The five service achievements, numbered as service_achievement_id takes them.
enum ServiceAchievement : int {
  kAchNameEntered = 1,
  kAchTutorialFinished = 2,
  kAchTenStarts = 3,
  kAchSignedIn = 4,
  kAchTutorialRows = 5,
};

// The name of the configuration file in the save directory.
inline constexpr const char* kServiceConfigFile = "cubimora.cfg";

// The advertising unit identifier.
std::string ad_unit_id(World& w);
// The identifier of one of the three leaderboards.
std::string leaderboard_id(World& w, Leaderboard board);
// The identifier of service achievement n (1 to 5, in the order of the achievements table).
std::string service_achievement_id(World& w, int n);

// The value of `key` in a configuration text ("key = value" lines, '#' or ';' comments,
// [sections] ignored), or `fallback` when the key is absent or its value unusable.
std::string config_value(std::string_view text, std::string_view key, const std::string& fallback);

}  // namespace cubi
