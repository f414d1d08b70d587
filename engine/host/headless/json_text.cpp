// JSON string escaping and float formatting for the headless host's event lines.
#include "json_text.h"

#include <cmath>
#include <cstdint>

#include "engine/core/number_text.h"

namespace eng::headless {

// Needs i < text.size(), since the first byte is read before any check. Plain ASCII also yields 0,
// so both callers deal with bytes below 0x80 before they call.
std::size_t utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  std::uint8_t b0 = byte(i);
  // Continuation bytes (0x80 to 0xBF) cannot start a sequence, and 0xC0 and 0xC1 could only begin
  // overlong forms, so all of these give length 0.
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
  // The size test comes before the loop, which would otherwise read past the end of a sequence cut
  // short.
  if (b0 > 0xF4 || len == 0 || i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  std::uint8_t b1 = byte(i + 1);
  if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
  if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
  if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
  if (b0 == 0xF4 && b1 >= 0x90) return 0;  // past U+10FFFF
  return len;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = utf8Length(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void appendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c >= 0x80) {
      std::size_t len = utf8Length(text, i);
      if (len == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void appendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  appendShortestFloat(out, value);
}

void appendJsonFloat(std::string& out, float value) {
  // Marks where this number begins, so a dot or an "e" already in `out` is not taken for part of
  // it.
  std::size_t start = out.size();
  appendJsonNumber(out, value);
  // Without this return, the "null" written for NaN or infinity would become "null.0".
  if (!std::isfinite(value)) return;
  // 5 is written as "5" and gains ".0", while 0.5 stays as it is. Text with an exponent is left
  // alone too, since ".0" after it would not be a number.
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

}  // namespace eng::headless
