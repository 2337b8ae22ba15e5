// Identifiers of the advertising unit and the games service: configuration values, never
// wired into the game's logic.
#pragma once

#include <string>

namespace cubi {

class World;

enum class Leaderboard { BlocksDestroyed, Main, Sandbox };

// The advertising unit identifier.
std::string ad_unit_id(World& w);
// The identifier of one of the three leaderboards.
std::string leaderboard_id(World& w, Leaderboard board);
// The identifier of service achievement n (1 to 5, in the order of the achievements table).
std::string service_achievement_id(World& w, int n);

}  // namespace cubi
