// Fuzz target: the INI reader takes any bytes, and a write of one key never changes another
// key, and reads back exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "progress/ini.h"

namespace {

const std::pair<const char*, const char*> kProbes[] = {
    {"savoptions", "global1"},
    {"savoptions", "global6"},
    {"User", "Name"},
    {"Acheviements", "stat1"},
    {"Acheviements", "count11"},
    {"SpaceHolder", "Highscores"},
    {"", "a"},
    {"a", "b"},
    {"User", "Other"},
};

void check(bool ok) {
  if (!ok) std::abort();
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// How many lines of `text` set `key` in a section named `section`, by the reader's rules.
size_t copies_in_section(std::string_view text, std::string_view section, std::string_view key) {
  size_t n = 0, pos = 0;
  bool inside = false, first = true;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    first = false;
    std::string_view t = trimmed(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      inside = trimmed(t.substr(1, t.size() - 2)) == section;
    } else if (inside && !t.empty() && t.front() != ';' && t.front() != '#') {
      size_t eq = line.find('=');
      if (eq != std::string_view::npos && trimmed(line.substr(0, eq)) == key) ++n;
    }
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using cubi::IniDoc;
  if (size < 2) return 0;
  // The first byte picks the key to write, the next bytes are its value, the rest the file.
  const auto& target = kProbes[data[0] % (sizeof kProbes / sizeof kProbes[0])];
  size_t value_len = std::min<size_t>(data[1], size - 2);
  std::string value(reinterpret_cast<const char*>(data) + 2, value_len);
  std::string file(reinterpret_cast<const char*>(data) + 2 + value_len, size - 2 - value_len);

  IniDoc doc = IniDoc::parse(file);
  const std::string once = doc.str();
  check(IniDoc::parse(once).str() == once);  // what we write reads back the same

  std::string before[sizeof kProbes / sizeof kProbes[0]];
  bool had[sizeof kProbes / sizeof kProbes[0]];
  for (size_t i = 0; i < sizeof kProbes / sizeof kProbes[0]; ++i)
    had[i] = doc.raw(kProbes[i].first, kProbes[i].second, before[i]);

  IniDoc written = IniDoc::parse(once);
  written.set_text(target.first, target.second, value);
  IniDoc back = IniDoc::parse(written.str());
  std::string got;
  check(back.text(target.first, target.second, got) && got == value);
  for (size_t i = 0; i < sizeof kProbes / sizeof kProbes[0]; ++i) {
    if (kProbes[i] == target) continue;
    if (std::strcmp(kProbes[i].first, target.first) == 0 &&
        std::strcmp(kProbes[i].second, target.second) == 0)
      continue;
    std::string now;
    bool has = back.raw(kProbes[i].first, kProbes[i].second, now);
    check(has == had[i] && (!has || now == before[i]));
  }

  // Numbers: any finite double read from the bytes comes back exactly.
  double v = 0;
  std::memcpy(&v, data, std::min<size_t>(size, sizeof v));
  if (std::isfinite(v)) {
    IniDoc n = IniDoc::parse(once);
    n.set_number(target.first, target.second, v);
    double r = 0;
    check(IniDoc::parse(n.str()).number(target.first, target.second, r) && r == v);
  }
  // A rewrite leaves exactly one value for its key in its section, however many copies
  // of the key the file held there.
  check(copies_in_section(written.str(), target.first, target.second) == 1);
  // Every value the configuration reader sees is trimmed and on one line.
  for (const std::string& cfg : doc.values(target.second))
    check(cfg.find('\n') == std::string::npos &&
          (cfg.empty() || (cfg.front() != ' ' && cfg.back() != ' ')));
  double parsed;
  if (cubi::ini_parse_number(value, parsed)) check(std::isfinite(parsed));
  // "+-1" and its kin are malformed, never a negative number.
  if (value.size() > 1 && value[0] == '+' && (value[1] == '-' || value[1] == '+'))
    check(!cubi::ini_parse_number(value, parsed));
  std::string name = cubi::clean_name(value, 5);
  check(cubi::utf8_length(name) <= 5 && cubi::clean_name(name, 5) == name);
  return 0;
}
