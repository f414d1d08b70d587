// Pictures of the frame the stage shows, drawn in the page's WebGL by the ES 2.0 renderer: the
// scenario runner's screenshots in the browser.
#pragma once

#include <string>

#include "engine/core/picture.h"

namespace eng::web {

// Draws the current frame, with the overlay or without it, at the size of the view's surface
// into an offscreen framebuffer of the page's canvas context: the frame capture of the scenario
// runner in the browser.
bool renderFrame(Picture& out, std::string& error, bool withOverlay = true);

// renderFrame, then the picture written to `path` (in the module's file system) as a PNG.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::web
