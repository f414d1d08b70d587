// The one renderer, run natively in an offscreen Mesa context (EGL without a display): it
// batches by picture and blend mode, frees what the texture cache lets go, copies pictures texel
// for pixel, copies them ahead in rows as it would whole, the window's letterboxed frame shows
// exactly what a picture of the frame shows, and one read back in bands is the same picture.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/host/common/letterbox.h"
#include "engine/render_gles2/frame_picture.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "engine/render_gles2/offscreen.h"
#include "engine/render_gles2/renderer_output.h"
#include "place_picture.h"
#include "tests/support/harness.h"

namespace {

using eng::Picture;

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
const eng::Size kSurface{kWidth, kHeight};

using Screen = eng::gles2::Framebuffer;

class Gles2Render : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!context_.open(why)) GTEST_SKIP() << "no offscreen ES 2.0 context: " << why;
    screen_ = std::make_unique<Screen>(kWidth, kHeight);
    ASSERT_TRUE(screen_->complete());
    renderer_ = std::make_unique<eng::gles2::Renderer>();
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
  }
  void TearDown() override {
    context_.makeCurrent();
    renderer_.reset();
    screen_.reset();
  }

  Picture drawn(const eng::DrawList& quads) {
    context_.makeCurrent();
    renderer_->draw(quads, kSurface, kWidth, kHeight);
    return screen_->read();
  }

  eng::gles2::OffscreenContext context_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<eng::gles2::Renderer> renderer_;
};

// Photos and screenshots: the frame drawn into a picture of its own is the frame as drawn on
// the screen, and the screen's framebuffer is bound again after.
TEST_F(Gles2Render, APictureOfTheFrameIsTheFrame) {
  testkit::Harness game;
  game.wait(1);
  eng::DrawList quads;
  eng::Stage::instance().collectDrawList(quads);
  Picture onScreen = drawn(quads);
  GLint before = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
  Picture picture;
  std::string error;
  ASSERT_TRUE(renderer_->drawToPicture(quads, kSurface, kWidth, kHeight, picture, error)) << error;
  GLint after = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
  EXPECT_FALSE(renderer_->drawToPicture(quads, kSurface, 0, kHeight, picture, error));
  EXPECT_EQ(after, before);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  EXPECT_TRUE(picture.rgba == onScreen.rgba);
}

// The window draws the surface letterboxed in a framebuffer of its own size, clipped to the
// surface; a screenshot draws the surface alone. At one pixel a surface pixel the two show the
// same pixels on every screen, but for the rounding of where the framebuffer's edges fall (at
// most 1 per channel), and the bars stay black however far particles or pictures reach past
// the surface.
TEST_F(Gles2Render, TheWindowShowsWhatAPictureOfTheFrameShows) {
  constexpr int kBar = 40;
  // Bars beside the surface, above and below it, and beside it half a pixel off the grid.
  constexpr int kWindows = 3;
  const int sizes[kWindows][2] = {
      {kWidth + 2 * kBar, kHeight}, {kWidth, kHeight + 2 * kBar}, {kWidth + 2 * kBar + 1, kHeight}};
  std::unique_ptr<Screen> windows[kWindows];
  eng::host::Letterbox boxes[kWindows];
  for (int k = 0; k < kWindows; ++k) {
    windows[k] = std::make_unique<Screen>(sizes[k][0], sizes[k][1]);
    ASSERT_TRUE(windows[k]->complete());
    boxes[k] = eng::host::fitSurface(
        kSurface, {static_cast<float>(sizes[k][0]), static_cast<float>(sizes[k][1])});
    ASSERT_EQ(boxes[k].zoom, 1);
  }
  screen_->bind();
  testkit::Harness game;
  eng::DrawList quads;
  auto expectAlike = [&](const char* screen) {
    SCOPED_TRACE(screen);
    eng::Stage& stage = eng::Stage::instance();
    Picture picture;
    std::string error;
    ASSERT_TRUE(eng::gles2::drawStageFrame(*renderer_, quads, picture, error, true)) << error;
    for (int k = 0; k < kWindows; ++k) {
      windows[k]->bind();
      renderer_->draw(quads, eng::gles2::placementFor(stage.view(), kSurface, boxes[k]),
                      sizes[k][0], sizes[k][1]);
      const Picture shown = windows[k]->read();
      const eng::host::PixelArea area = eng::host::coveredArea(boxes[k], kSurface);
      const int left = area.left, top = area.top;
      int worst = 0, barsLit = 0;
      for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
          const eng::Color4 s = shown.at(x, y);
          if (x < left || y < top || x >= left + kWidth || y >= top + kHeight) {
            barsLit += (s.r | s.g | s.b) != 0;
            continue;
          }
          const eng::Color4 p = picture.at(x - left, y - top);
          worst = std::max({worst, std::abs(s.r - p.r), std::abs(s.g - p.g), std::abs(s.b - p.b)});
        }
      EXPECT_LE(worst, 1) << "in a window of " << sizes[k][0] << " x " << sizes[k][1];
      EXPECT_EQ(barsLit, 0) << "in a window of " << sizes[k][0] << " x " << sizes[k][1];
    }
    screen_->bind();
  };
  game.wait(2);
  expectAlike("title");
  game.tap(199, 352);
  game.wait(1.5f);
  expectAlike("activity select");
  // Soap over the face, then the shower's particles (additive) half way through rinsing.
  game.tap(384, 616);
  game.wait(1.2f);
  game.drag(130, 105, 385, 558, 86);
  game.down(384, 80);
  for (int i = 0; i < 40; ++i)
    game.move(385, 558);
  expectAlike("spa");
  game.up(385, 558);
  game.back();
  game.wait(1.2f);
  game.tap(553, 240);
  game.wait(1.2f);
  expectAlike("dress-up");
  // Half way through a fade: the black quad over both screens.
  game.back();
  game.wait(0.25f);
  expectAlike("fade");
}

// A photo's frame read back over the frames after its tap: nothing is read in the frame after
// it (the drawing is under way), then at most a band of kBytesPerFrame a frame; the picture is
// the one read at once, the screen's framebuffer stays bound, and a photo begun while one is
// still being read finishes that one first.
TEST_F(Gles2Render, APhotosFrameReadBackInBandsIsThePictureReadAtOnce) {
  struct Output : eng::gles2::RendererOutput {
    using RendererOutput::RendererOutput;
    int draw(const eng::DrawList&, const eng::View*) override { return 0; }
  };
  testkit::Harness game;
  game.wait(1);
  eng::DrawList quads;
  Picture atOnce;
  std::string error;
  ASSERT_TRUE(eng::gles2::drawStageFrame(*renderer_, quads, atOnce, error, false)) << error;

  Output output(*renderer_);
  output.preparePhotos();
  std::vector<Picture> photos;
  auto ready = [&](Picture frame, std::string why) {
    EXPECT_EQ(why, "");
    photos.push_back(std::move(frame));
  };
  GLint before = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
  ASSERT_TRUE(output.beginPhoto(ready, error)) << error;
  GLint after = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
  EXPECT_EQ(after, before);
  const std::size_t bandRows = eng::gles2::FrameReadback::kBytesPerFrame / (kWidth * 4);
  const std::size_t bands = (kHeight + bandRows - 1) / bandRows;
  std::size_t frames = 0;
  while (photos.empty() && frames < 100) {
    output.readBack();
    ++frames;
  }
  EXPECT_EQ(frames, 1 + bands);
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].width, kWidth);
  EXPECT_EQ(photos[0].height, kHeight);
  EXPECT_TRUE(photos[0].rgba == atOnce.rgba);

  ASSERT_TRUE(output.beginPhoto(ready, error)) << error;
  output.readBack();
  output.readBack();
  game.wait(0.5f);
  ASSERT_TRUE(output.beginPhoto(ready, error)) << error;
  ASSERT_EQ(photos.size(), 2u);
  EXPECT_TRUE(photos[1].rgba == atOnce.rgba);
  output.finishPhotos();
  ASSERT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos[2].rgba.size(), atOnce.rgba.size());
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

// The window's renderer copies the game's pictures ahead a few rows a frame; a frame drawn
// while some are half copied, and one drawn once all are, show what copies made whole show.
TEST_F(Gles2Render, PicturesCopiedAheadInRowsShowAsPicturesCopiedWhole) {
  // Each hears of the pictures from the cache as the game asks for them.
  std::unique_ptr<eng::gles2::Renderer> ahead[2];
  for (auto& renderer : ahead) {
    renderer = std::make_unique<eng::gles2::Renderer>();
    renderer->copyPicturesAhead(64u << 10);
  }
  testkit::Harness game;
  game.wait(2);
  eng::DrawList quads;
  eng::Stage::instance().collectDrawList(quads);
  const Picture whole = drawn(quads);
  const int frames[2] = {3, 400};
  std::size_t copied[2] = {};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(frames[k]);
    for (int i = 0; i < frames[k]; ++i)
      copied[k] += ahead[k]->copyAhead();
    ahead[k]->draw(quads, kSurface, kWidth, kHeight);
    EXPECT_TRUE(screen_->read().rgba == whole.rgba);
    EXPECT_GE(ahead[k]->takeUploads().bytes, copied[k]);
  }
  EXPECT_GT(copied[0], 0u);
  EXPECT_GT(copied[1], copied[0]);
  for (auto& renderer : ahead)
    renderer.reset();
}

class Gles2Copies : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!target_.why().empty()) GTEST_SKIP() << "no offscreen ES 2.0 context: " << target_.why();
  }
  placetest::Draw draw() {
    return [this](const eng::DrawList& quads) { return target_.draw(quads); };
  }
  placetest::Target target_{placetest::kSide, placetest::kSide};
};

TEST_F(Gles2Copies, UprightPicturesAtScaleOneAreCopiedTexelForPixel) {
  placetest::expectUprightCopies(draw());
}

// The renderer filters: only quarter turns at scale 1 sit on whole texels.
TEST_F(Gles2Copies, QuarterTurnsAreCopiedTexelForPixel) {
  placetest::expectTurnedCopies(draw(), 0, true);
}

}  // namespace
