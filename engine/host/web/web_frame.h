// Pictures of the frame the stage shows, drawn in the page's WebGL by the ES 2.0 renderer: the
// scenario runner's screenshots in the browser.
#pragma once

#include <emscripten/html5.h>

#include <string>

#include "engine/core/picture.h"

namespace eng::gles2 {
class Renderer;
}

namespace eng::web {

// A WebGL 1 context on the page's canvas, as the game draws into it: no alpha, depth, stencil
// or antialiasing, straight alpha. Zero or less when the page gives none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE openCanvasContext();

// Draws the current frame, with the overlay or without it, at the size of the view's surface
// into an offscreen framebuffer by `renderer`, whose context is current: the one way the page
// draws a frame into a picture (the game's photos, the scenario runner's screenshots).
bool drawFrame(gles2::Renderer& renderer, Picture& out, std::string& error, bool withOverlay);

// drawFrame by a renderer of its own on the page's canvas context, made on the first picture:
// the frame capture of the scenario runner in the browser.
bool renderFrame(Picture& out, std::string& error, bool withOverlay = true);

// renderFrame, then the picture written to `path` (in the module's file system) as a PNG.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::web
