// Placeholder configuration (clearly fake identifiers) until the services land.
#include "services/config.h"

namespace cubi {

std::string ad_unit_id(World&) { return "test-ad-unit-0000"; }

std::string leaderboard_id(World&, Leaderboard board) {
  switch (board) {
    case Leaderboard::BlocksDestroyed: return "test-board-blocks";
    case Leaderboard::Main: return "test-board-main";
    case Leaderboard::Sandbox: return "test-board-sandbox";
  }
  return "test-board";
}

std::string service_achievement_id(World&, int n) { return "test-achievement-" + std::to_string(n); }

}  // namespace cubi
