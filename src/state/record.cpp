// Name table of the game-state record.
#include "state/record.h"

#include <unordered_map>

namespace cubi {

// Built on the first call and kept for the whole run, so pointers into the vector stay good.
const std::vector<FieldInfo>& record_fields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> v;
#define NUM(name, start) v.push_back({#name, false, &Record::name, nullptr});
#define STR(name, start) v.push_back({#name, true, nullptr, &Record::name});
#include "state/fields.def"
#undef NUM
#undef STR
    // The score is declared outside fields.def, so the macros above miss it.
    v.push_back({"score", false, &Record::score, nullptr});
    return v;
  }();
  return fields;
}

const FieldInfo* record_field(std::string_view name) {
  // The keys view the literals behind FieldInfo::name, which outlive the map.
  static const std::unordered_map<std::string_view, const FieldInfo*> index = [] {
    std::unordered_map<std::string_view, const FieldInfo*> m;
    for (const auto& f : record_fields()) m.emplace(f.name, &f);
    return m;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace cubi
