// Fuzz target: the high-score reader takes any bytes and always gives a proper table (ten
// places at most, best first) that its own file form reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "progress/hiscores.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cubi;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  HiTable t = hiscore_parse(bytes);
  check(t.size() <= kHiPlaces);
  for (size_t i = 1; i < t.size(); ++i) check(t[i - 1].score >= t[i].score);
  check(hiscore_parse(hiscore_format(t)) == t);

  // An entry made from the first bytes takes its place by the same rules.
  double score = 0;
  std::memcpy(&score, data, size < sizeof score ? size : sizeof score);
  std::string name(bytes.substr(0, size < 12 ? size : 12));
  HiTable u = t;
  int at = hiscore_insert(u, name, score);
  check(u.size() <= kHiPlaces);
  if (at >= 0) check(u[size_t(at)].name == name);
  for (size_t i = 1; i < u.size(); ++i) check(u[i - 1].score >= u[i].score);
  HiTable again = hiscore_parse(hiscore_format(u));
  check(again.size() == u.size());
  return 0;
}
