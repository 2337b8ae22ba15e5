// The number formatting of dumps and save files: shortest round-trip text and its reader,
// checked against the C++ library's own conversions where the library has them.
#include "runtime/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cubi {
namespace {

// Copying the bytes is the defined way to reinterpret a bit pattern in C++; a pointer cast would
// break the aliasing rules.
double from_bits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
// Comparing bits tells -0.0 from 0.0, which == treats as equal.
uint64_t bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// The shorter of the fixed and exponent forms wins. 0.0001 takes six characters against five for
// 1e-04, so the exponent is used; 2^60 takes 19 digits against 21 characters with an exponent, so
// it stays fixed.
TEST(Format, ShortestFormsOfKnownValues) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {22.5, "22.5"},
      {-0.1, "-0.1"},
      {0.001, "0.001"},  // a tie in length goes to the fixed form
      {0.0001, "1e-04"},
      {1.0 / 3, "0.3333333333333333"},
      {1e22, "1e+22"},
      {123456.0, "123456"},
      {1152921504606846976.0, "1152921504606846976"},  // 2^60: every digit of a whole number
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {-DBL_MIN, "-2.2250738585072014e-308"},
      {9007199254740993.0, "9007199254740992"},
      {std::ldexp(1.0, -44), "5.684341886080802e-14"},  // one digit up from the nearest 16
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_shortest(c.v), c.text) << c.text;
}

// Unlike format_shortest(), this drops the sign of zero. Whole values print as plain digits below
// 1e15; from there on the shortest form takes over.
TEST(Format, NumbersPrintWholeValuesWithoutAPoint) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {7.0, "7"},
      {-12.0, "-12"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1e+15"},
      {0.5, "0.5"},
      {-160.25, "-160.25"},
      {std::nan(""), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.v), c.text) << c.text;
}

// A result outside the range of a double is refused in both directions: 1e309 would be infinite,
// and 1e-400 would turn a nonzero number into zero. A true zero is accepted with any exponent, and
// 4.9e-324 rounds to the smallest subnormal.
TEST(Format, ParsesOnlyWholeDecimalText) {
  struct Case {
    const char* text;
    bool ok;
    double v;
  } cases[] = {
      {"12", true, 12},
      {"-0.5", true, -0.5},
      {".5", true, 0.5},
      {"1.", true, 1},
      {"-.5", true, -0.5},
      {"00012", true, 12},
      {"1E5", true, 1e5},
      {"3e-7", true, 3e-7},
      {"1e+2", true, 100},
      {"0e-99999999999999999999", true, 0},
      {"4.9e-324", true, 5e-324},
      {"1e-310", true, 1e-310},
      {"1.7976931348623157e308", true, DBL_MAX},
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"1e5x", false, 0},
      {"--1", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e309", false, 0},
      {"1.7976931348623159e308", false, 0},
      {"1e-400", false, 0},
      {"-2e-324", false, 0},
  };
  for (const Case& c : cases) {
    // The marker -7 shows that a refused text leaves the output untouched.
    double v = -7;
    EXPECT_EQ(parse_decimal(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.v : -7) << c.text;
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the library has floating-point to_chars and from_chars, ours must agree with it.
std::vector<double> sample_values() {
  std::vector<double> v = {0.0,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::nextafter(DBL_MIN, 0.0),
                           DBL_MIN,
                           DBL_MAX,
                           -DBL_MAX,
                           std::nextafter(DBL_MAX, 0.0),
                           1e15,
                           1e16,
                           9007199254740992.0,
                           9007199254740991.0,
                           0.1,
                           0.2,
                           0.3};
  // Every power of two a double can hold, and its neighbour below. The gap between doubles halves
  // just under a power of two, so the range of texts that read back is lopsided there, a classic
  // trap for shortest output.
  for (int e = -1074; e <= 1023; ++e) {
    v.push_back(std::ldexp(1.0, e));
    v.push_back(-std::ldexp(1.0, e));
    v.push_back(std::nextafter(std::ldexp(1.0, e), 0.0));
  }
  // The fixed seed repeats the same engine output on every run, so a mismatch can be reproduced.
  std::mt19937_64 rng(20261224);
  for (int i = 0; i < 120000; ++i) {
    // Any finite bit pattern, subnormals included.
    double d = from_bits(rng());
    // Patterns with all exponent bits set are infinities or NaNs and are skipped, so slightly
    // fewer than 120000 values are added.
    if (std::isfinite(d)) v.push_back(d);
  }
  // Dropping 11 of 64 bits leaves 53, which a double holds exactly.
  for (int i = 0; i < 60000; ++i) {
    // Whole numbers up to 2^53, either sign.
    double d = double(rng() >> 11);
    v.push_back(i % 2 ? -d : d);
  }
  for (int i = 0; i < 60000; ++i) {
    // Short decimals as a game writes them: pixels, volumes, times.
    double d = double(int64_t(rng() % 2000001) - 1000000) / std::pow(10.0, double(rng() % 8));
    // The numerator runs from -1000000 to 1000000 and the divisor from 1 to 10^7: 12345 over 100
    // gives 123.45.
    v.push_back(d);
  }
  // Unless the numerator is a multiple of 3 the decimal never ends, so these values need long
  // digit strings.
  for (int i = 0; i < 30000; ++i) v.push_back(double(int(rng() % 100000)) / 30.0);
  return v;
}

TEST(Format, ShortestMatchesTheLibraryAndReadsBack) {
  int mismatches = 0;
  for (double d : sample_values()) {
    // The shortest form of a double has at most 24 characters, so the buffer cannot run out.
    char b[400];
    auto r = std::to_chars(b, b + sizeof b, d);
    const std::string want(b, r.ptr);
    const std::string got = format_shortest(d);
    double back = 0;
    const bool read = parse_decimal(got, back);
    // The text must equal the library's and also read back to the same bits, which covers the sign
    // of -0.
    if (got != want || !read || bits(back) != bits(d)) {
      // Only the first ten mismatches are printed, but all are counted, so a broad failure stays
      // readable.
      if (++mismatches <= 10)
        ADD_FAILURE() << "to_chars " << want << ", ours " << got << ", read " << read;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Format, ReaderMatchesTheLibraryOnEdgeText) {
  // The two 2.47e-324 texts lie on either side of half the smallest subnormal: the one ending in 7
  // rounds to zero and is refused, the one ending in 8 rounds up and is accepted. Another text has
  // an exponent too big for a 64-bit integer.
  const char* texts[] = {"0",
                         "-0",
                         "1e-320",
                         "2.4703282292062327e-324",
                         "2.4703282292062328e-324",
                         "1e308",
                         "1e-30000000000000000000",
                         "123456789012345678901234567890",
                         "0.000000000000000000000000001",
                         "-9.999999999999999e307",
                         "5",
                         "-.25e1"};
  for (const char* t : texts) {
    double want = -7, got = -7;
    auto r = std::from_chars(t, t + std::strlen(t), want);
    // from_chars() stops quietly at the first character it can't use, so the end of the text is
    // checked too, to match a reader that accepts only whole texts.
    const bool lib = r.ec == std::errc() && *r.ptr == '\0' && std::isfinite(want);
    EXPECT_EQ(parse_decimal(t, got), lib) << t;
    if (lib) {
      EXPECT_EQ(bits(got), bits(want)) << t;
    }
  }
}
#endif

}  // namespace
}  // namespace cubi
