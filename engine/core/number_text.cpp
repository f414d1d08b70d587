// Shortest float printing through correctly rounded printf and strtof, and strict decimal
// parsing over strtod: the C library's conversions are exact on every target the game builds
// for, where <charconv> for floating point is not always there.
#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// A decimal value digits × 10^exponent, `digits` holding exactly `count` digits.
struct Decimal {
  std::uint64_t digits = 0;
  int count = 0;
  int exponent = 0;
};

std::uint64_t power10(int n) {
  std::uint64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

// `value` correctly rounded to `count` significant digits.
Decimal rounded(double value, int count) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  Decimal d;
  d.count = count;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*p - '0');
  // "d.ddde±XX": the exponent of the first digit, less the digits after it.
  d.exponent = std::atoi(p + 1) - (count - 1);
  return d;
}

// The neighbour `step` (±1) units of the last digit away, kept at `count` digits.
Decimal neighbour(Decimal d, int step) {
  std::uint64_t top = power10(d.count);
  std::uint64_t bottom = power10(d.count - 1);
  if (step > 0) {
    d.digits += 1;
    if (d.digits == top) {
      d.digits = bottom;
      ++d.exponent;
    }
  } else {
    if (d.digits == bottom) {
      d.digits = top - 1;
      --d.exponent;
    } else {
      d.digits -= 1;
    }
  }
  return d;
}

std::string scientific(const Decimal& d) {
  std::string digits = std::to_string(d.digits);
  std::string out(1, digits[0]);
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  int e = d.exponent + d.count - 1;
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return out + exponent;
}

std::string fixed(const Decimal& d) {
  std::string digits = std::to_string(d.digits);
  // Trailing zeros of the digits are not significant in fixed notation.
  int n = static_cast<int>(digits.size());
  int exponent = d.exponent;
  while (n > 1 && digits[n - 1] == '0') {
    --n;
    ++exponent;
  }
  digits.resize(static_cast<std::size_t>(n));
  std::string out;
  if (exponent >= 0) return out.append(digits).append(static_cast<std::size_t>(exponent), '0');
  int point = n + exponent;  // digits before the point
  if (point > 0) {
    auto before = static_cast<std::size_t>(point);
    return out.append(digits, 0, before).append(1, '.').append(digits, before, std::string::npos);
  }
  return out.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
}

float readBack(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}

bool equalBits(float a, float b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

bool matchesWord(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void appendShortestFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += std::signbit(value) ? "-nan" : "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  if (std::signbit(value)) out += '-';
  float magnitude = std::fabs(value);
  if (magnitude == 0) {
    out += '0';
    return;
  }
  double exact = magnitude;
  for (int count = 1; count <= 9; ++count) {
    // The correctly rounded text of this length is nearest the value (printf breaks ties to
    // even, as shortest printing does). Where the float's interval is lopsided, just above a
    // power of two, it can miss on the narrow side while the next text up still reads back.
    const Decimal nearest = rounded(exact, count);
    Decimal chosen = nearest;
    bool found = equalBits(readBack(scientific(nearest)), magnitude);
    for (int step : {+1, -1}) {
      if (found) break;
      chosen = neighbour(nearest, step);
      found = equalBits(readBack(scientific(chosen)), magnitude);
    }
    if (!found) continue;
    std::string sci = scientific(chosen);
    std::string fix = fixed(chosen);
    if (fix.size() > sci.size()) {
      out += sci;
    } else if (fix.find('.') == std::string::npos && chosen.exponent > 0) {
      // A whole number whose shortest digits end before the units is written out exactly
      // (134217728, not 134217730): the digits a reader sees are the float's own.
      char whole[48];
      std::snprintf(whole, sizeof whole, "%.0f", exact);
      out += whole;
    } else {
      out += fix;
    }
    return;
  }
  // Nine significant digits always read back; this is not reached.
  out += scientific(rounded(exact, 9));
}

bool parseDecimal(std::string_view text, double& out) {
  std::size_t i = 0;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (matchesWord(text, i, "inf")) {
    std::size_t end = matchesWord(text, i, "infinity") ? i + 8 : i + 3;
    if (end != text.size()) return false;
    out = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (matchesWord(text, i, "nan")) {
    std::size_t end = i + 3;
    if (end < text.size() && text[end] == '(') {
      std::size_t k = end + 1;
      while (k < text.size() &&
             (isDigit(text[k]) || text[k] == '_' || (text[k] >= 'a' && text[k] <= 'z') ||
              (text[k] >= 'A' && text[k] <= 'Z')))
        ++k;
      if (k < text.size() && text[k] == ')') end = k + 1;
    }
    if (end != text.size()) return false;
    out = negative ? -std::nan("") : std::nan("");
    return true;
  }
  std::size_t start = i;
  bool nonZero = false;
  std::size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
    nonZero = nonZero || text[i] != '0';
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits)
      nonZero = nonZero || text[i] != '0';
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    std::size_t first = k;
    while (k < text.size() && isDigit(text[k]))
      ++k;
    if (k > first) i = k;
  }
  if (i != text.size()) return false;
  // The text is known to be plain decimal, so strtod (in the C locale the game runs in) reads
  // exactly it.
  std::string copy(text.substr(start));
  double v = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(v) || (v == 0 && nonZero)) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace eng
