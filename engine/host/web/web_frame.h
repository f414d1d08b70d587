// Pictures of the frame the stage shows, drawn in the page's WebGL by the ES 2.0 renderer: the
// scenario runner's screenshots in the browser.
#pragma once

#include <string>

namespace eng::web {

// Draws the current frame at the size of the view's surface into an offscreen framebuffer of
// the page's canvas context and writes it to `path` (in the module's file system) as a PNG.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::web
