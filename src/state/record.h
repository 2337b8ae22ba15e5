// The game-state record: every shared field of the game, with the running score beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cubi {

struct Record {
#define NUM(name, start) double name = start;
#define STR(name, start) std::string name = start;
#include "state/fields.def"
#undef NUM
#undef STR
  // Points of the current game; may hold half points.
  double score = 0;
};

// Access to a record field by its name (the runner and the save files use it).
struct FieldInfo {
  const char* name;
  bool is_text;
  double Record::*num;
  std::string Record::*text;
};

const std::vector<FieldInfo>& record_fields();
// nullptr when no field has that name. "score" is included.
const FieldInfo* record_field(std::string_view name);

}  // namespace cubi
