// Fuzz target: the scenario-script checker must answer any bytes with 0 or 2, never crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream err;
  int rc = cubi::check_script(text, err);
  if (rc != 0 && rc != 2) __builtin_trap();
  if (rc == 2 && err.str().rfind("line ", 0) != 0) __builtin_trap();  // always names its line
  return 0;
}
