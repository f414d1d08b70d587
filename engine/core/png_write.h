// Pictures written as PNG files: the runner's screenshots on every host.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

// Writes `width` x `height` pixels of RGBA (rows top to bottom) to `path` as an RGB PNG (a
// frame is opaque), encoded in memory first and written through FileWriter, making the folders
// above it when they are missing. False with a reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error);

}  // namespace eng
