// Screenshots and photos: the desktop host's renderer draws the frame, so the file shows what the
// window would; in the browser the page's WebGL does, through the ES 2.0 renderer; without
// either there is nothing to draw with.
#include "screenshot.h"

#ifdef MAKEOVER_HAS_SDL
#include "engine/host/sdl/frame_picture.h"
#elif defined(MAKEOVER_HAS_WEBGL)
#include "engine/host/web/web_frame.h"
#endif

namespace makeover {

bool writeScreenshot(const std::string& path, std::string& error) {
#ifdef MAKEOVER_HAS_SDL
  return eng::sdl::writeFramePng(path, error);
#elif defined(MAKEOVER_HAS_WEBGL)
  return eng::web::writeFramePng(path, error);
#else
  (void)path;
  error = "rendering is not available";
  return false;
#endif
}

eng::FrameCapture frameCapture() {
#ifdef MAKEOVER_HAS_SDL
  return &eng::sdl::renderFrame;
#elif defined(MAKEOVER_HAS_WEBGL)
  return &eng::web::renderFrame;
#else
  return {};
#endif
}

}  // namespace makeover
