// Pictures as PNG: encoded in memory (photos), and written as files (the runner's screenshots on
// every host).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Encodes `width` x `height` pixels of RGBA (rows top to bottom) as an RGB PNG (a frame is
// opaque) into `png`. False with a reason in `error`.
bool encodePng(int width, int height, const std::uint8_t* rgba, std::vector<std::uint8_t>& png,
               std::string& error);

// Writes `width` x `height` pixels of RGBA (rows top to bottom) to `path` as an RGB PNG (a
// frame is opaque), encoded in memory first and written through FileWriter, making the folders
// above it when they are missing. False with a reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error);

}  // namespace eng
