// Small writers for the JSON Lines the headless host and the scenario runner print: strings
// escaped so that any text (log lines included) stays valid JSON, and numbers in their shortest
// form that reads back to the same float.
#pragma once

#include <string>
#include <string_view>

namespace eng::headless {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF count as invalid).
std::size_t utf8Length(std::string_view text, std::size_t i);
// True when every byte of `text` belongs to a valid UTF-8 sequence: the text a JSON line can
// carry as it is.
bool isValidUtf8(std::string_view text);

// Appends `text` as a quoted JSON string. Bytes that are not valid UTF-8 become U+FFFD, so
// a stray byte in a log line cannot break a reader.
void appendJsonString(std::string& out, std::string_view text);

// Shortest text that reads back as the same float; whole values without a fraction ("1", not
// "1.0"). Infinities and NaN, which JSON cannot carry, are written as null.
void appendJsonNumber(std::string& out, float value);

// As appendJsonNumber, but a whole value keeps one decimal ("5.0"), for fields that are
// floats by nature, such as a volume.
void appendJsonFloat(std::string& out, float value);

}  // namespace eng::headless
