// Base64 decoding for embedded particle textures.
#include "base64.h"

#include <array>

namespace eng {

namespace {

// Turns text into bytes through a 256-entry table, built at compile time, that gives each
// character's six-bit value, kBlank or kInvalid. decodeBase64 shifts the values into groups of
// four, each yielding three bytes, and settles a shorter last group after its loop.
constexpr std::uint8_t kBlank = 0xFE;
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t)
    v = kInvalid;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
    t[static_cast<unsigned char>(c)] = kBlank;
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = makeTable();

}  // namespace

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int pending = 0;  // characters of the current group of four
  bool padded = false;
  for (char ch : text) {
    std::uint8_t v = kTable[static_cast<unsigned char>(ch)];
    if (v == kBlank) continue;
    // The table marks '=' as kInvalid, so it has to be caught before the check below.
    if (ch == '=') {
      padded = true;
      continue;
    }
    if (v == kInvalid || padded) return false;  // data after padding is not base64 either
    bits = (bits << 6) | v;
    if (++pending == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      pending = 0;
    }
  }
  // A lone character holds only six bits, less than a byte. Two hold 12, of which the low four are
  // dropped: "TQ" is 19 and 16, so bits is 1232 and 1232 >> 4 is 77, 'M'.
  if (pending == 1) return false;
  if (pending == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  if (pending == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return true;
}

}  // namespace eng
