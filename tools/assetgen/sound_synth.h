// Synthesised placeholder sounds: short soft effects, a seamless water loop and a gentle tune,
// written as 16-bit mono PCM WAV data (22050 Hz) whatever the file's extension, since the mixer
// recognises sounds by their content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace assetgen {

constexpr int kSampleRate = 22050;

// "" when the row is sound.
std::string checkSoundRow(const Row& row);

// The whole WAV file of a checked row.
std::vector<std::uint8_t> synthesiseSound(const Row& row);

// The samples (-1..1) of a checked row, before they are written.
std::vector<float> soundSamples(const Row& row);

}  // namespace assetgen
