// The ES 2.0 renderer, run natively in an offscreen Mesa context (EGL without a display): it
// batches by picture and blend mode, frees what the texture cache lets go, and draws every
// screen of the game as the desktop window does, within a small tolerance.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/host/sdl/frame_picture.h"
#include "engine/host/sdl/renderer.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "tests/support/harness.h"

namespace {

using eng::sdl::Picture;

constexpr int kWidth = 768;
constexpr int kHeight = 1024;

Picture blankPicture() {
  Picture p;
  p.width = kWidth;
  p.height = kHeight;
  p.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  return p;
}

// An ES 2.0 context on Mesa's surfaceless platform, drawing into a framebuffer object of the
// design's size.
class OffscreenContext {
 public:
  OffscreenContext() {
    const char* problem = open();
    if (problem) why_ = problem;
  }
  ~OffscreenContext() {
    if (context_ != EGL_NO_CONTEXT) {
      makeCurrent();
      if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
      if (colour_) glDeleteTextures(1, &colour_);
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
    if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
  }
  bool ready() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  // The desktop's SDL context may have been made current meanwhile.
  void makeCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    if (framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }

  // The framebuffer's pixels, rows top to bottom as in a picture file.
  Picture read() const {
    Picture p = blankPicture();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    const std::size_t row = kWidth * 4;
    for (int y = 0; y < kHeight / 2; ++y)
      std::swap_ranges(p.rgba.begin() + y * row, p.rgba.begin() + (y + 1) * row,
                       p.rgba.begin() + (kHeight - 1 - y) * row);
    return p;
  }

 private:
  // Null when the context is ready, else what is missing.
  const char* open() {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return "no eglGetPlatformDisplayEXT";
    display_ = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr))
      return "no surfaceless EGL display";
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display_, configAttributes, &config, 1, &count);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextRequest[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                contextRequest);
    if (context_ == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
      return "no ES 2.0 context";
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      return "incomplete framebuffer";
    return nullptr;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint colour_ = 0;
  GLuint framebuffer_ = 0;
  std::string why_;
};

// What the desktop window shows: the desktop Renderer on SDL's OpenGL renderer, in a hidden
// window of SDL's offscreen video driver (Mesa through EGL). SDL's software renderer, which the
// runner's screenshots use, misdraws some large scaled quads, so it is not the reference here.
class WindowPicture {
 public:
  WindowPicture() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("gles2_render_test", 0, 0, kWidth, kHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (sdl_) renderer_ = std::make_unique<eng::sdl::Renderer>(sdl_);
    context_ = SDL_GL_GetCurrentContext();
  }
  ~WindowPicture() {
    makeCurrent();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ready() const { return renderer_ != nullptr && context_ != nullptr; }

  // SDL skips making current what it believes is current already, and the test makes its own
  // context current behind its back. SDL's context is kept current whenever the game runs, as
  // SDL frees its copies in whatever context is current.
  void makeCurrent() {
    if (!window_ || !context_) return;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_MakeCurrent(window_, context_);
  }
  Picture draw(const eng::DrawList& quads, const eng::View* view) {
    makeCurrent();
    renderer_->draw(quads, view, kHeight);
    Picture p = blankPicture();
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), kWidth * 4);
    return p;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<eng::sdl::Renderer> renderer_;
};

// Rasterisers may place an edge a pixel apart; a pixel matches when the other picture has a
// colour within kNear of it at the same place or next to it.
constexpr int kNear = 24;

bool matchesNearby(const Picture& a, const Picture& b, int x, int y) {
  eng::Color4 p = a.at(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      eng::Color4 q = b.at(x + dx, y + dy);
      if (std::abs(p.r - q.r) <= kNear && std::abs(p.g - q.g) <= kNear &&
          std::abs(p.b - q.b) <= kNear)
        return true;
    }
  return false;
}

// The share of pixels of either picture that the other does not show nearby.
double mismatchedShare(const Picture& a, const Picture& b) {
  std::size_t off = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!matchesNearby(a, b, x, y) || !matchesNearby(b, a, x, y)) ++off;
  return static_cast<double>(off) / (static_cast<double>(a.width) * a.height);
}

class Gles2Render : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!context_.ready()) GTEST_SKIP() << "no offscreen ES 2.0 context: " << context_.why();
    if (!window_.ready()) GTEST_SKIP() << "no offscreen SDL window: " << SDL_GetError();
    context_.makeCurrent();
    renderer_ = std::make_unique<eng::gles2::Renderer>();
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
    window_.makeCurrent();
  }
  void TearDown() override {
    if (!renderer_) return;
    context_.makeCurrent();
    renderer_.reset();
    window_.makeCurrent();
  }

  Picture drawn(const eng::DrawList& quads) {
    context_.makeCurrent();
    renderer_->draw(quads, {768, 1024}, kWidth, kHeight);
    Picture p = context_.read();
    window_.makeCurrent();
    return p;
  }

  // The frame through this renderer beside the desktop window's drawing of it.
  void expectLikeTheDesktop(const char* screen) {
    SCOPED_TRACE(screen);
    eng::DrawList quads;
    eng::Stage::instance().collectDrawList(quads);
    Picture desktop = window_.draw(quads, eng::Stage::instance().view());
    Picture mine = drawn(quads);
    if (const char* dir = std::getenv("MAKEOVER_GLES2_PICTURES")) {
      std::string error;
      eng::sdl::savePng(mine, std::string(dir) + "/" + screen + "-gles2.png", error);
      eng::sdl::savePng(desktop, std::string(dir) + "/" + screen + "-window.png", error);
    }
    double share = mismatchedShare(mine, desktop);
    EXPECT_LT(share, 0.001) << share * 100 << "% of the pixels differ";
  }

  OffscreenContext context_;
  WindowPicture window_;
  std::unique_ptr<eng::gles2::Renderer> renderer_;
};

// The browser's photos: the frame drawn into a picture of its own is the frame as drawn on the
// screen, and the screen's framebuffer is bound again after.
TEST_F(Gles2Render, APictureOfTheFrameIsTheFrame) {
  testkit::Harness game;
  game.wait(1);
  eng::DrawList quads;
  eng::Stage::instance().collectDrawList(quads);
  Picture onScreen = drawn(quads);
  context_.makeCurrent();
  GLint before = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
  Picture picture;
  std::string error;
  ASSERT_TRUE(renderer_->drawToPicture(quads, {768, 1024}, kWidth, kHeight, picture, error))
      << error;
  GLint after = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
  EXPECT_FALSE(renderer_->drawToPicture(quads, {768, 1024}, 0, kHeight, picture, error));
  window_.makeCurrent();
  EXPECT_EQ(after, before);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  EXPECT_TRUE(picture.rgba == onScreen.rgba);
}

TEST_F(Gles2Render, EveryScreenAsTheDesktopDrawsIt) {
  testkit::Harness game;
  game.wait(2);
  expectLikeTheDesktop("title");
  game.tap(199, 352);
  game.wait(1.5f);
  expectLikeTheDesktop("activity select");
  // Soap over the face, then the shower's particles (additive) half way through rinsing.
  game.tap(384, 616);
  game.wait(1.2f);
  game.drag(130, 105, 385, 558, 86);
  game.down(384, 80);
  for (int i = 0; i < 40; ++i)
    game.move(385, 558);
  expectLikeTheDesktop("spa");
  game.up(385, 558);
  game.back();
  game.wait(1.2f);
  game.tap(214, 240);
  game.wait(1.2f);
  expectLikeTheDesktop("make-up");
  game.back();
  game.wait(1.2f);
  game.tap(553, 240);
  game.wait(1.2f);
  expectLikeTheDesktop("dress-up");
  // Half way through a fade: the black quad over both screens.
  game.back();
  game.wait(0.25f);
  expectLikeTheDesktop("fade");
}

TEST_F(Gles2Render, OneDrawCallForEachRunOfPictureAndBlend) {
  testkit::Harness game;
  eng::DrawList quads;
  const eng::Affine identity;
  for (int i = 0; i < 3; ++i)
    eng::appendQuad(quads, nullptr, {10, 10}, identity, {255, 0, 0, 255});
  eng::appendQuad(quads, nullptr, {10, 10}, identity, {0, 255, 0, 255});
  quads.back().blend = eng::kBlendAdditive;
  eng::appendQuad(quads, nullptr, {10, 10}, identity, {0, 0, 255, 255});
  drawn(quads);
  // Solid quads share the white picture: the blend mode alone splits them.
  EXPECT_EQ(renderer_->lastDrawCalls(), 3u);
}

// Effects running out of sight (the spa's jets) cost no draw call: a quad wholly off the design
// area is left out, one partly on it is drawn, and the frame is what it would be without them.
TEST_F(Gles2Render, QuadsOffTheDesignAreaAreLeftOut) {
  testkit::Harness game;
  auto at = [](float x, float y) {
    eng::Affine place;
    place.tx = x;
    place.ty = y;
    return place;
  };
  eng::DrawList seen;
  eng::appendQuad(seen, nullptr, {40, 40}, at(-20, 500), {0, 255, 0, 255});
  seen.back().blend = eng::kBlendAdditive;
  const Picture alone = drawn(seen);
  eng::DrawList quads;
  eng::appendQuad(quads, nullptr, {40, 40}, at(-41, 500), {255, 0, 0, 255});
  quads.push_back(seen.back());
  eng::appendQuad(quads, nullptr, {40, 40}, at(300, 1025), {0, 0, 255, 255});
  const Picture frame = drawn(quads);
  EXPECT_EQ(renderer_->lastDrawCalls(), 1u);
  EXPECT_TRUE(frame.rgba == alone.rgba);
  const std::size_t green = (static_cast<std::size_t>(kHeight - 1 - 520) * kWidth + 10) * 4;
  EXPECT_EQ(frame.rgba[green + 1], 255);
}

TEST_F(Gles2Render, CopiesGoWhenTheCacheLetsThePicturesGo) {
  testkit::Harness game;
  game.wait(0.5f);
  eng::DrawList quads;
  eng::Stage::instance().collectDrawList(quads);
  drawn(quads);
  EXPECT_GT(renderer_->textureCount(), 0u);
  eng::TextureCache::instance().clear();
  EXPECT_EQ(renderer_->textureCount(), 0u);
  // The copies are deleted in the renderer's own context, at its next frame.
  drawn(quads);
}

}  // namespace
