// Frame pictures through SDL's software renderer, kept between pictures so each texture is
// uploaded once, and PNG files written whole or not at all.
#include "frame_picture.h"

#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/core/draw_list.h"
#include "engine/core/file_write.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "renderer.h"

namespace eng::sdl {

namespace {

class Offscreen {
 public:
  ~Offscreen() { close(); }

  // A renderer drawing into a surface of exactly w x h, made anew only when the size changes.
  Renderer* open(int width, int height, std::string& error) {
    if (renderer_ && surface_->w == width && surface_->h == height) return renderer_.get();
    close();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!surface_ || !sdlRenderer_) {
      error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
              " picture: " + SDL_GetError();
      close();
      return nullptr;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    return renderer_.get();
  }
  SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }
  DrawList& quads() { return quads_; }

 private:
  void close() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    sdlRenderer_ = nullptr;
    surface_ = nullptr;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  DrawList quads_;
};

Offscreen& offscreen() {
  static Offscreen instance;
  return instance;
}

int pixels(float side) {
  return std::isfinite(side) ? static_cast<int>(std::lround(side)) : 0;
}

}  // namespace

bool renderFrame(Picture& out, std::string& error, bool withOverlay) {
  const Stage& stage = Stage::instance();
  const View* view = stage.view();
  Size size = view ? view->surfaceSize() : stage.surfaceSize();
  int width = pixels(size.width), height = pixels(size.height);
  if (width <= 0 || height <= 0) {
    error = "the surface has no pixels";
    return false;
  }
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
  std::vector<std::uint8_t> png;
  if (!encodePng(picture, png, error)) return false;
  return writeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                   error, true);
}

bool writeFramePng(const std::string& path, std::string& error) {
  Picture picture;
  return renderFrame(picture, error) && savePng(picture, path, error);
}

}  // namespace eng::sdl
