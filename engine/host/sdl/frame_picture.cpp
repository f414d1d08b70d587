// Frame pictures through SDL's software renderer, kept between pictures so each texture is
// uploaded once, and PNG files written whole or not at all.
#include "frame_picture.h"

#include <memory>
#include <new>

#include <SDL.h>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "renderer.h"

namespace eng::sdl {

namespace {

class Offscreen {
 public:
  ~Offscreen() { close(); }

  // A renderer drawing exactly w x h pixels, made anew only when the size changes: SDL's OpenGL
  // renderer in a hidden window of its offscreen video driver (Mesa through EGL), which draws as
  // the desktop window does, or where that cannot be had, its software renderer on a plain
  // surface, which misplaces parts of some large scaled quads.
  Renderer* open(int width, int height, std::string& error) {
    if (renderer_ && width_ == width && height_ == height) return renderer_.get();
    close();
    if (!openWindow(width, height)) {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
      if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!sdlRenderer_) {
      error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
              " picture: " + SDL_GetError();
      close();
      return nullptr;
    }
    width_ = width;
    height_ = height;
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    return renderer_.get();
  }
  SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }
  DrawList& quads() { return quads_; }

 private:
  // Only where video is not in use already (a player's window has its own driver).
  bool openWindow(int width, int height) {
#ifdef __SANITIZE_ADDRESS__
    // Mesa's driver keeps allocations until exit and is unloaded before LeakSanitizer looks,
    // so its leaks could not be told from ours: the sanitizer builds draw in software.
    (void)width;
    (void)height;
    return false;
#endif
    if (!videoStarted_) {
      if (SDL_WasInit(SDL_INIT_VIDEO)) return false;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
      videoStarted_ = true;
    }
    window_ = SDL_CreateWindow("frame", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    if (sdlRenderer_ && w == width && h == height) return true;
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
    return false;
  }
  void close() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
    width_ = height_ = 0;
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  bool videoStarted_ = false;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<Renderer> renderer_;
  DrawList quads_;
};

Offscreen& offscreen() {
  static Offscreen instance;
  return instance;
}

}  // namespace

bool renderFrame(Picture& out, std::string& error, bool withOverlay) {
  const Stage& stage = Stage::instance();
  const View* view = stage.view();
  int width = 0, height = 0;
  if (!framePixels(width, height, error)) return false;
  Offscreen& target = offscreen();
  Renderer* renderer = target.open(width, height, error);
  if (!renderer) return false;
  stage.collectDrawList(target.quads(), withOverlay);
  renderer->draw(target.quads(), view, height);

  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  if (SDL_RenderReadPixels(target.sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                           width * 4) != 0) {
    error = std::string("cannot read the picture back: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool savePng(const Picture& picture, const std::string& path, std::string& error) {
  if (picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
    error = "empty picture";
    return false;
  }
  return writePng(path, picture.width, picture.height, picture.rgba.data(), error);
}

bool writeFramePng(const std::string& path, std::string& error) {
  // A picture of the largest surface takes gigabytes; without them it is an error, not the end.
  try {
    Picture picture;
    return renderFrame(picture, error) && savePng(picture, path, error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the picture";
    return false;
  }
}

}  // namespace eng::sdl
