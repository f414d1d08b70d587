// Writing a picture of the current frame, for the runner's `screenshot` command.
#pragma once

#include <string>

namespace makeover {

// Writes a PNG of the frame the stage shows now to `path`; false with a reason in `error`.
bool writeScreenshot(const std::string& path, std::string& error);

}  // namespace makeover
