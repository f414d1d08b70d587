// Frame pictures in the browser: one WebGL context on the page's canvas (made on the first
// picture), a framebuffer of the surface's size, and the pixels read back top row first.
#include "web_frame.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "engine/render_gles2/gles2_renderer.h"

namespace eng::web {

namespace {

struct Offscreen {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<gles2::Renderer> renderer;
  GLuint colour = 0;
  GLuint framebuffer = 0;
  int width = 0;
  int height = 0;
  DrawList quads;

  bool open(int w, int h, std::string& error) {
    if (!context) {
      EmscriptenWebGLContextAttributes attributes;
      emscripten_webgl_init_context_attributes(&attributes);
      attributes.alpha = EM_FALSE;
      attributes.depth = EM_FALSE;
      attributes.antialias = EM_FALSE;
      attributes.premultipliedAlpha = EM_FALSE;
      context = emscripten_webgl_create_context("#game", &attributes);
      if (context <= 0) {
        context = 0;
        error = "the page gives no WebGL context";
        return false;
      }
      emscripten_webgl_make_context_current(context);
      renderer = std::make_unique<gles2::Renderer>();
      if (!renderer->ok()) {
        error = renderer->error();
        return false;
      }
    }
    emscripten_webgl_make_context_current(context);
    if (w == width && h == height && framebuffer) return true;
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteTextures(1, &colour);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " picture";
      return false;
    }
    width = w;
    height = h;
    return true;
  }
};

int pixels(float side) {
  return std::isfinite(side) ? static_cast<int>(std::lround(side)) : 0;
}

}  // namespace

bool writeFramePng(const std::string& path, std::string& error) {
  static Offscreen target;  // the page's, for as long as it is open
  const Stage& stage = Stage::instance();
  const View* view = stage.view();
  Size size = view ? view->surfaceSize() : stage.surfaceSize();
  int width = pixels(size.width), height = pixels(size.height);
  if (width <= 0 || height <= 0) {
    error = "the surface has no pixels";
    return false;
  }
  if (!target.open(width, height, error)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  stage.collectDrawList(target.quads);
  // Without a view one unit is one pixel, as on the desktop.
  Size design = view ? view->designSize() : size;
  target.renderer->draw(target.quads, design, width, height);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows run bottom to top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                     rgba.begin() + (height - 1 - y) * row);
  return writePng(path, width, height, rgba.data(), error);
}

}  // namespace eng::web
