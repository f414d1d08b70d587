// Numbers to text and back in one way on every compiler and target: the shortest text that
// reads back as the same float, and strict decimal parsing, with no dependence on what a
// standard library's <charconv> happens to offer.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Appends the shortest decimal text that reads back as exactly `value`, in fixed or scientific
// notation, whichever is shorter (fixed on a tie): "0.1", "100", "1e+10", "1.5e-07", "-0".
// Of several shortest texts the one nearest the value is taken. Infinities and NaN are written
// "inf", "-inf" and "nan".
void appendShortestFloat(std::string& out, float value);

// Reads the whole of `text` as a decimal number: an optional '-', digits with an optional point
// (at least one digit), and an optional exponent ("e", an optional sign and digits); or "inf",
// "infinity" or "nan" (with an optional "(chars)"), in any case. No blanks, no '+' in front,
// no hexadecimal. False, and `out` untouched, when anything else is in the text, or when the
// value is too large for a double or too small to be told from zero.
bool parseDecimal(std::string_view text, double& out);

}  // namespace eng
