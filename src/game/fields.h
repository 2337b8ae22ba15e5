// The entity field table of the game: every module's field names in registration order.
// A field id is a name's place in this table, fixed when the program is compiled, so no id
// depends on the order in which files start up.
#pragma once

#include <string_view>

#include "runtime/types.h"

namespace cubi {

inline constexpr std::string_view kGameFields[] = {
#define FIELD(name) #name,
#include "board/fields.def"
#include "levels/fields.def"
#include "progress/fields.def"
#include "screens/fields.def"
#undef FIELD
};
inline constexpr size_t kGameFieldCount = sizeof kGameFields / sizeof kGameFields[0];

// The id of a field of the table; a name missing from it does not compile.
consteval FieldId fid(std::string_view name) {
  for (size_t i = 0; i < kGameFieldCount; ++i)
    if (kGameFields[i] == name) return FieldId(i);
  throw "not in the field table: add it to its module's fields.def";
}

consteval bool fields_unique() {
  for (size_t i = 0; i < kGameFieldCount; ++i)
    for (size_t j = i + 1; j < kGameFieldCount; ++j)
      if (kGameFields[i] == kGameFields[j]) return false;
  return true;
}
static_assert(fields_unique(), "a field name is listed twice in the fields.def files");

}  // namespace cubi
