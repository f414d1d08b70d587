// The window's renderer (the accelerated one the desktop player asks for, in a hidden window)
// copies pictures as the screenshots' software renderer does: texel for pixel at scale 1.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// A large picture is held on the GPU in bands of rows; drawn at any scale or angle it shows
// what the same rows of a picture held whole show, with no seam where its bands meet.
TEST_F(WindowRenderer, PicturesHeldInBandsShowAsPicturesHeldWhole) {
  // Texels say where they are, scrambled so that neighbouring rows differ by far more than the
  // tolerance: a band's edge filtered against nothing shows.
  auto scrambled = [](int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(x * 97), static_cast<std::uint8_t>(y * 97),
                     static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4)), 255});
    return std::make_shared<const eng::Texture>("scrambled", width, height, std::move(rgba), false);
  };
  // 2.4 MiB is held in bands of 75 rows; the first 256 rows of it alone, 2 MiB, whole.
  auto banded = scrambled(2048, 300), whole = scrambled(2048, 256);
  const int left = 10, top = 20, columns = 200, rows = 216;  // texels drawn of each
  struct Case {
    const char* name;
    float scale, degrees;
    int tolerance;  // per channel
  };
  const Case cases[] = {{"at scale 1", 1, 0, 0},
                        {"scaled", 1.37f, 0, 2},
                        {"scaled and turned", 1.2f, 7, 2},
                        {"shrunk and turned", 0.61f, 200, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double r = c.degrees * 3.14159265358979323846 / 180;
    float cs = static_cast<float>(std::cos(r)) * c.scale,
          sn = static_cast<float>(std::sin(r)) * c.scale;
    eng::Affine world =
        eng::Affine{cs, -sn, sn, cs, placetest::kSide / 2.0f, placetest::kSide / 2.0f} *
        eng::Affine{1, 0, 0, 1, -columns / 2.0f, -rows / 2.0f};
    if (c.scale == 1) world = eng::Affine{1, 0, 0, 1, 50, 60};
    auto show = [&](const eng::Texture& picture) {
      eng::DrawList quads;
      eng::appendQuad(quads, &picture, {float(columns), float(rows)}, world, {255, 255, 255, 255});
      const float w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
      quads[0].u0 = left / w;
      quads[0].u1 = (left + columns) / w;
      quads[0].v1 = top / h;
      quads[0].v0 = (top + rows) / h;
      return target_->draw(quads);
    };
    eng::sdl::Picture got = show(*banded), want = show(*whole);
    int wrong = 0, shown = 0;
    for (int y = 0; y < got.height; ++y) {
      for (int x = 0; x < got.width; ++x) {
        eng::Color4 g = got.at(x, y), w = want.at(x, y);
        shown += w.a != 0 && (w.r | w.g | w.b) != 0;
        const int d[] = {g.r - w.r, g.g - w.g, g.b - w.b};
        bool near = true;
        for (int k : d)
          near = near && std::abs(k) <= c.tolerance;
        if (!near && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(g.r) << " " << int(g.g)
                        << " " << int(g.b) << ", held whole " << int(w.r) << " " << int(w.g) << " "
                        << int(w.b);
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(shown, columns * rows / 4);
  }
}

}  // namespace
