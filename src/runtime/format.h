// Number and text formatting shared by the runner, the save files and the screens.
#pragma once

#include <string>
#include <string_view>

namespace cubi {

// Whole numbers without a decimal point, others in shortest round-trip form (22.5).
std::string format_number(double v);
// The shortest text that reads back as exactly v, fixed or scientific, whichever is shorter
// (fixed on a tie; a whole number in fixed form prints all its digits): "22.5", "1e-05",
// "1152921504606846976". Works with any C library, unlike floating-point std::to_chars.
std::string format_shortest(double v);
// Reads a whole decimal number ("-12", "0.5", ".5", "1.", "3e-7"): no sign '+', no spaces,
// no hex, no inf or nan. False when the text is anything else or its value overflows, or
// underflows to zero from non-zero digits; out is then untouched.
bool parse_decimal(std::string_view text, double& out);
// A JSON string literal, quotes included.
std::string json_string(const std::string& s);

}  // namespace cubi
