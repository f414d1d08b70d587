// The window's renderer (the accelerated one the desktop player asks for, in a hidden window)
// copies pictures as the screenshots' software renderer does: texel for pixel at scale 1.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "place_picture.h"

namespace {

class WindowRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display, SDL's offscreen driver still gives a window with a GPU renderer.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    window_ = SDL_CreateWindow("renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               placetest::kSide, placetest::kSide, SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    // As the desktop player asks for it.
    SDL_Renderer* sdl =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    if (w != placetest::kSide || h != placetest::kSide) {
      SDL_DestroyRenderer(sdl);
      GTEST_SKIP() << "the window came out " << w << " x " << h;
    }
    target_ = std::make_unique<placetest::Target>(sdl, w, h);
  }
  void TearDown() override {
    target_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  placetest::Draw draw() {
    return [this](const eng::DrawList& quads) { return target_->draw(quads); };
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<placetest::Target> target_;
};

TEST_F(WindowRenderer, UprightPicturesAtScaleOneAreCopiedTexelForPixel) {
  placetest::expectUprightCopies(draw());
}

TEST_F(WindowRenderer, QuarterTurnsAreCopiedTexelForPixel) {
  placetest::expectTurnedCopies(draw(), 0, true);
}

}  // namespace
