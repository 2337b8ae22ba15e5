// The high-score table's own rules and file form (self-contained, so the fuzz target links
// it alone).
#include <cmath>

#include "progress/hiscores.h"
#include "progress/ini.h"

namespace cubi {

namespace {
// Entry names are the player's name plus a mode mark.
constexpr size_t kEntryNameChars = 16;
}  // namespace

int hiscore_insert(HiTable& t, const std::string& name, double score) {
  if (!std::isfinite(score)) return -1;
  size_t at = 0;
  while (at < t.size() && t[at].score >= score) ++at;
  if (at >= kHiPlaces) return -1;
  t.insert(t.begin() + long(at), HiEntry{name, score == 0 ? 0 : score});
  if (t.size() > kHiPlaces) t.resize(kHiPlaces);
  return int(at);
}

std::string hiscore_format(const HiTable& t) {
  std::string out = std::string(kHiVersionLine) + "\n";
  for (const HiEntry& e : t) out += ini_format_number(e.score) + " " + ini_quote(e.name) + "\n";
  return out;
}

HiTable hiscore_parse(std::string_view bytes) {
  HiTable t;
  size_t pos = 0;
  bool first = true;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    std::string_view line =
        bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHiVersionLine) return {};
      first = false;
      continue;
    }
    size_t sp = line.find(' ');
    if (sp == std::string_view::npos) continue;
    std::string_view name = line.substr(sp + 1);
    double score;
    if (!ini_parse_number(line.substr(0, sp), score)) continue;
    if (name.size() < 2 || name.front() != '"' || name.back() != '"') continue;
    // Entries are placed again by the table's own rule, so even a reordered or overlong
    // file reads as a proper table.
    hiscore_insert(t, clean_name(ini_unquote(name), kEntryNameChars), score);
  }
  return t;
}

}  // namespace cubi
