// Names shared by the stored files' readers and writers and their tests.
#pragma once

#include <cstddef>
#include <vector>

#include "state/record.h"

namespace cubi {

extern const char* const kSettingsFile;  // "cubimorasettings.ini"
extern const char* const kUserFile;      // "cubimorauser.ini"
extern const char* const kStatsFile;     // "cubimoraach.ini"
extern const char* const kSettingsSection;
extern const char* const kUserSection;
extern const char* const kStatsSection;

// The player's name holds at most this many characters (not bytes).
constexpr size_t kNameChars = 5;

// Every numeric key of the settings and statistics files with the values its reader takes
// (a value outside them reads as a missing key).
struct StoredNumber {
  const char* file;
  const char* key;
  double Record::*field;
  double lo, hi;
  bool whole;
};
std::vector<StoredNumber> stored_numbers();

}  // namespace cubi
