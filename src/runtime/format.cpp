// Number and JSON text formatting: the shortest round-trip form of a double and its reader.
#include "runtime/format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cubi {

namespace {

// The decimal digits of |v| and the exponent of the first one: 22.5 gives "225", 1.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// Reads the digits out of printf's "%e" text ("2.25e+01").
Decimal decimal_of(const char* text) {
  Decimal d;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  if (*p == 'e') d.exp = std::atoi(p + 1);
  return d;
}

// The same digit count one unit of the last place further from zero ("1.99e+00" becomes
// "2.00e+00"), in place; the text keeps its "%e" shape so strtod still reads it.
void one_up(char* text) {
  char* e = std::strchr(text, 'e');
  char* p = e - 1;
  for (; p >= text; --p) {
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      return;
    }
    *p = '0';
  }
  // Every digit was a nine: 9.99e+04 is now 0.00e+04 and becomes 1.00e+05.
  text[0] = '1';
  const int exp = std::atoi(e + 1) + 1;
  std::snprintf(e, 16, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp) % 1000);
}

// Whether n significant digits read back as v; out gets them. The nearest n-digit decimal
// is the only candidate except at a power of two, whose gap to the next double below is half
// the gap above: there the n-digit decimal one step further out may fit when the nearest
// does not.
bool fits(double v, int n, Decimal& out) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*e", n - 1, v);
  const char* digits = b + (b[0] == '-');
  if (std::strtod(b, nullptr) == v) {
    out = decimal_of(digits);
    return true;
  }
  int e2;
  if (std::frexp(std::fabs(v), &e2) != 0.5 || std::fabs(v) < DBL_MIN) return false;
  one_up(b + (b[0] == '-'));
  if (std::strtod(b, nullptr) != v) return false;
  out = decimal_of(digits);
  return true;
}

Decimal shortest_digits(double v) {
  // Seventeen digits always read back; their trailing zeros are not needed. Below that,
  // whether n digits fit only grows with n (the nearest n+1-digit decimal, or the one above
  // it at a power of two, lies between v and the n-digit one), so a bisection finds the least.
  Decimal best;
  fits(v, 17, best);
  int hi = int(best.digits.find_last_not_of('0')) + 1, lo = 0;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    Decimal d;
    if (fits(v, mid, d)) {
      hi = mid;
      best = d;
    } else {
      lo = mid;
    }
  }
  best.digits.resize(hi);
  return best;
}

}  // namespace

std::string format_shortest(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  const Decimal d = shortest_digits(v);
  const int n = int(d.digits.size());

  std::string sci = d.digits.substr(0, 1);
  if (n > 1) sci += "." + d.digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
  sci += e;

  std::string fixed;
  if (d.exp >= n - 1) {
    // A whole number: print every digit of its exact value, as printf's %f does.
    char b[400];
    std::snprintf(b, sizeof b, "%.0f", std::fabs(v));
    fixed = b;
  } else if (d.exp >= 0) {
    fixed = d.digits.substr(0, d.exp + 1) + "." + d.digits.substr(d.exp + 1);
  } else {
    fixed = "0." + std::string(-d.exp - 1, '0') + d.digits;
  }
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

std::string format_number(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (v == 0) return "0";
  if (std::floor(v) == v && std::fabs(v) < 1e15) {
    char b[32];
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
    return b;
  }
  return format_shortest(v);
}

bool parse_decimal(std::string_view text, double& out) {
  size_t i = 0;
  const size_t n = text.size();
  auto digit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
  if (i < n && text[i] == '-') ++i;
  bool nonzero = false;
  size_t mantissa = 0;
  for (; digit(i); ++i, ++mantissa) nonzero |= text[i] != '0';
  if (i < n && text[i] == '.') {
    ++i;
    for (; digit(i); ++i, ++mantissa) nonzero |= text[i] != '0';
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
    if (!digit(k)) return false;
    while (digit(k)) ++k;
    i = k;
  }
  if (i != n) return false;
  const std::string s(text);
  const double v = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(v) || (v == 0 && nonzero)) return false;
  out = v;
  return true;
}

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          out += b;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace cubi
