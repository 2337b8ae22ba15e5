// Fuzz target: the custom-level reader takes any bytes and either gives a level or an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "progress/custom_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  cubi::CustomLevel level;
  std::string error;
  bool ok = cubi::parse_custom_level(text, level, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
