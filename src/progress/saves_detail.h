// Names shared by the stored files' readers and writers and their tests.
#pragma once

#include <cstddef>

namespace cubi {

extern const char* const kSettingsFile;  // "cubimorasettings.ini"
extern const char* const kUserFile;      // "cubimorauser.ini"
extern const char* const kStatsFile;     // "cubimoraach.ini"
extern const char* const kSettingsSection;
extern const char* const kUserSection;
extern const char* const kStatsSection;

// The player's name holds at most this many characters (not bytes).
constexpr size_t kNameChars = 5;

}  // namespace cubi
