// Decoding of base64 text such as the embedded pictures of particle files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Standard alphabet; blanks and line breaks anywhere are skipped and the '=' padding may be
// left out, as editors wrap and trim long strings. False (`out` then holds nothing useful) on any
// other character or a dangling final character.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace eng
