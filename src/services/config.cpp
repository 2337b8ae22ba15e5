// Service identifiers from the configuration file, with clearly fake defaults.
#include "services/config.h"

#include "game/slots.h"
#include "progress/ini.h"
#include "runtime/world.h"

namespace cubi {

namespace {

// An identifier goes to the service as it stands: printable, no spaces, of a sane length.
bool usable_id(std::string_view v) {
  if (v.empty() || v.size() > 200) return false;
  for (char c : v) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127) return false;
  }
  return true;
}

// The file as a world last read it.
struct ConfigCache {
  static constexpr int kSlot = kSlotServiceConfig;
  bool have = false, ok = false;
  uint64_t starts = 0;
  std::string text;
};

// The file is read once per screen start, not at every call: some callers ask every frame.
std::string configured(World& w, std::string_view key, const std::string& fallback) {
  ConfigCache& c = w.module_state<ConfigCache>();
  if (!c.have || c.starts != w.screen_starts()) {
    c.ok = w.pf.file_read(kServiceConfigFile, c.text);
    c.have = true;
    c.starts = w.screen_starts();
  }
  if (!c.ok) return fallback;
  return config_value(c.text, key, fallback);
}

}  // namespace

std::string config_value(std::string_view text, std::string_view key, const std::string& fallback) {
  std::string found = fallback;
  // The last usable line wins, as in an INI file edited by hand.
  for (const std::string& value : IniDoc::parse(text).values(key))
    if (usable_id(value)) found = value;
  return found;
}

std::string ad_unit_id(World& w) {
  return configured(w, "ad_unit", "test-ad-unit-0000");
}

std::string leaderboard_id(World& w, Leaderboard board) {
  switch (board) {
    case Leaderboard::BlocksDestroyed:
      return configured(w, "leaderboard_blocks", "test-board-blocks");
    case Leaderboard::Main: return configured(w, "leaderboard_main", "test-board-main");
    case Leaderboard::Sandbox: return configured(w, "leaderboard_sandbox", "test-board-sandbox");
  }
  return "test-board";
}

std::string service_achievement_id(World& w, int n) {
  static const char* const kKeys[] = {"achievement_name_entered", "achievement_tutorial_finished",
                                      "achievement_ten_starts", "achievement_signed_in",
                                      "achievement_tutorial_rows"};
  std::string fallback = "test-achievement-" + std::to_string(n);
  if (n < 1 || n > 5) return fallback;
  return configured(w, kKeys[n - 1], fallback);
}

}  // namespace cubi
