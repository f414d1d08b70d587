// Pictures of the frame the stage shows, drawn in the page's WebGL by the ES 2.0 renderer: the
// scenario runner's screenshots in the browser.
#pragma once

#include <emscripten/html5.h>

#include <string>

#include "engine/core/picture.h"

namespace eng::web {

// A WebGL 1 context on the page's canvas, as the game draws into it: no alpha, depth, stencil
// or antialiasing, straight alpha. Zero or less when the page gives none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE openCanvasContext();

// Draws the current frame, with the overlay or without it, at the size of the view's surface
// into an offscreen framebuffer of the page's canvas context: the frame capture of the scenario
// runner in the browser.
bool renderFrame(Picture& out, std::string& error, bool withOverlay = true);

// renderFrame, then the picture written to `path` (in the module's file system) as a PNG.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::web
