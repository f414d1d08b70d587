// Frame pictures in the browser: one WebGL context on the page's canvas (made on the first
// picture), into which the ES 2.0 renderer draws a picture of the surface's size.
#include "web_frame.h"

#include <emscripten/html5.h>

#include <memory>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "engine/render_gles2/frame_picture.h"
#include "engine/render_gles2/gles2_renderer.h"

namespace eng::web {

namespace {

// The page's context, made on the first picture and kept for as long as the page is open.
struct Offscreen {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<gles2::Renderer> renderer;

  bool open(std::string& error) {
    if (!context) {
      context = openCanvasContext();
      if (context <= 0) {
        context = 0;
        error = "the page gives no WebGL context";
        return false;
      }
      emscripten_webgl_make_context_current(context);
      renderer = std::make_unique<gles2::Renderer>();
    }
    emscripten_webgl_make_context_current(context);
    if (!renderer->ok()) {
      error = renderer->error();
      return false;
    }
    return true;
  }
};

}  // namespace

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE openCanvasContext() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.majorVersion = 1;
  return emscripten_webgl_create_context("#game", &attributes);
}

bool drawFrame(gles2::Renderer& renderer, Picture& out, std::string& error, bool withOverlay) {
  static DrawList quads;
  return gles2::drawStageFrame(renderer, quads, out, error, withOverlay);
}

bool renderFrame(Picture& out, std::string& error, bool withOverlay) {
  static Offscreen target;
  return target.open(error) && drawFrame(*target.renderer, out, error, withOverlay);
}

bool writeFramePng(const std::string& path, std::string& error) {
  Picture picture;
  return renderFrame(picture, error) &&
         writePng(path, picture.width, picture.height, picture.rgba.data(), error);
}

}  // namespace eng::web
