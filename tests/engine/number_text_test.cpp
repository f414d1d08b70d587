// Numbers as text: shortest float printing and strict decimal parsing, checked against the
// standard library's <charconv> where this compiler has it, so the runner's output does not
// move by a byte whichever library builds it.
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string shortest(float v) {
  std::string out;
  eng::appendShortestFloat(out, v);
  return out;
}

float fromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(ShortestFloat, KnownTexts) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1.1f, "1.1"},
      {199.0f, "199"},
      {72.5f, "72.5"},
      {0.001f, "0.001"},   // a tie of lengths goes to fixed
      {0.0001f, "1e-04"},  // shorter than "0.0001"
      {0.00001f, "1e-05"},
      {100000.0f, "1e+05"},
      {12345.0f, "12345"},
      {1.5e-7f, "1.5e-07"},
      {1e20f, "1e+20"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.4e-45f, "1e-45"},                 // the smallest subnormal
      {134217728.0f, "134217728"},         // whole: written exactly, not "134217730"
      {0.000244140625f, "0.00024414062"},  // a tie of digits goes to the even one
      {16777216.0f, "16777216"},
      {0.3f, "0.3"},
      {2.0f / 3.0f, "0.6666667"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shortest(c.value), c.text) << c.text;
  EXPECT_EQ(shortest(INFINITY), "inf");
  EXPECT_EQ(shortest(-INFINITY), "-inf");
  EXPECT_EQ(shortest(NAN), "nan");
}

#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
std::string library(float v) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// Every 16411th bit pattern covers each exponent with many mantissas; the floats around every
// power of two are where the rounding interval is lopsided.
TEST(ShortestFloat, SameTextAsTheStandardLibrary) {
  int mismatches = 0;
  auto check = [&](std::uint32_t bits) {
    float f = fromBits(bits);
    if (!std::isfinite(f)) return;
    std::string want = library(f), got = shortest(f);
    if (want != got && ++mismatches <= 10)
      ADD_FAILURE() << std::hex << bits << ": " << want << " but " << got;
  };
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 16411)
    check(static_cast<std::uint32_t>(bits));
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent)
    for (std::uint32_t sign : {0u, 0x80000000u})
      for (int d = -3; d <= 3; ++d)
        check(sign | static_cast<std::uint32_t>(static_cast<std::int64_t>(exponent << 23) + d));
  EXPECT_EQ(mismatches, 0);
}
#endif

TEST(ParseDecimal, AcceptsAndRefuses) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"-3.25", true, -3.25},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1e3", true, 1000},
      {"1E-2", true, 0.01},
      {"1e+2", true, 100},
      {"00012", true, 12},
      {"4.9e-324", true, 4.9406564584124654e-324},  // subnormal: still a number
      {"0e999999", true, 0},
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e", false, 0},  // the exponent is not complete, so "e" is left over
      {"1e+", false, 0},
      {"0x1p3", false, 0},
      {"1_", false, 0},
      {"1e400", false, 0},   // too large
      {"2e-324", false, 0},  // too small to tell from zero
      {"infin", false, 0},
      {"nan(", false, 0},
  };
  for (const Case& c : cases) {
    double v = -7;
    EXPECT_EQ(eng::parseDecimal(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : -7) << '"' << c.text << '"';
  }
  double v = 0;
  EXPECT_TRUE(eng::parseDecimal("INFINITY", v) && std::isinf(v) && v > 0);
  EXPECT_TRUE(eng::parseDecimal("-inf", v) && std::isinf(v) && v < 0);
  EXPECT_TRUE(eng::parseDecimal("-nan(x_1)", v) && std::isnan(v));
}

#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
// Random strings over the characters a number can hold: the same verdict and the same value as
// std::from_chars reading the whole string.
TEST(ParseDecimal, SameAsTheStandardLibrary) {
  const char alphabet[] = "0123456789.-+eEinfatyINF()x_ ";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2), length(1, 10);
  int mismatches = 0;
  for (int n = 0; n < 200000; ++n) {
    std::string text;
    for (int k = length(random); k > 0; --k)
      text += alphabet[pick(random)];
    // Digits with an exponent make the interesting cases; give them a good share.
    if (n % 2)
      text = std::to_string(n % 1000) + "e" + std::to_string(static_cast<int>(n % 700) - 350);
    double want = 0, got = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), want);
    bool wantOk = r.ec == std::errc() && r.ptr == text.data() + text.size();
    bool gotOk = eng::parseDecimal(text, got);
    bool same =
        wantOk == gotOk &&
        (!wantOk || (std::isnan(want) ? std::isnan(got) : std::memcmp(&want, &got, 8) == 0));
    if (!same && ++mismatches <= 10) ADD_FAILURE() << '"' << text << '"';
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
