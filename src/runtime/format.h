// Number and text formatting shared by the runner and the save files.
#pragma once

#include <string>

namespace cubi {

// Whole numbers without a decimal point, others in shortest round-trip form (22.5).
std::string format_number(double v);
// A JSON string literal, quotes included.
std::string json_string(const std::string& s);

}  // namespace cubi
