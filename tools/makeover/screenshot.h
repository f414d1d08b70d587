// Pictures of the current frame, for the runner's `screenshot` command and its photos.
#pragma once

#include <string>

#include "engine/core/picture.h"

namespace makeover {

// Writes a PNG of the frame the stage shows now to `path`; false with a reason in `error`.
bool writeScreenshot(const std::string& path, std::string& error);

// The frame capture of the renderer the runner has here; empty without one.
eng::FrameCapture frameCapture();

}  // namespace makeover
