// PNG encoding of generated pictures and the decoding check of written ones (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// RGBA rows top to bottom, straight alpha. Deterministic: no time or text chunks.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// Decodes the whole file; false with a reason when it is not a PNG or not width x height.
bool checkPng(const std::vector<std::uint8_t>& bytes, int width, int height, std::string& error);

}  // namespace assetgen
