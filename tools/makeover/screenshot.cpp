// Screenshots and photos: the one renderer draws the frame, in an offscreen context of its own
// natively and in the page's WebGL in the browser, so the file shows what the window would;
// without either there is nothing to draw with.
#include "screenshot.h"

#ifdef MAKEOVER_HAS_GLES2
#include "engine/render_gles2/offscreen.h"
#elif defined(MAKEOVER_HAS_WEBGL)
#include "engine/host/web/web_frame.h"
#endif

namespace makeover {

bool writeScreenshot(const std::string& path, std::string& error) {
#ifdef MAKEOVER_HAS_GLES2
  return eng::gles2::writeFramePng(path, error);
#elif defined(MAKEOVER_HAS_WEBGL)
  return eng::web::writeFramePng(path, error);
#else
  (void)path;
  error = "rendering is not available";
  return false;
#endif
}

eng::FrameCapture frameCapture() {
#ifdef MAKEOVER_HAS_GLES2
  return &eng::gles2::renderFrame;
#elif defined(MAKEOVER_HAS_WEBGL)
  return &eng::web::renderFrame;
#else
  return {};
#endif
}

}  // namespace makeover
