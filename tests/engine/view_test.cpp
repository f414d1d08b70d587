// The fixed-height view: design sizes for real surfaces, and the pixel / drawing-space mapping.
#include "engine/core/view.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/stage.h"

namespace {

TEST(FixedHeightView, DesignWidthFollowsTheSurfaceShape) {
  struct Case {
    eng::Size surface;
    eng::Size design;
    float scale;
  };
  // The scale is the surface height over 1024, and the design width is the surface width over that
  // scale: 1920 / 1024 = 1.875 and 1080 / 1.875 = 576. At 1001 x 2048 the scale is 2, and 500.5
  // becomes 501.
  const Case cases[] = {
      {{1080, 1920}, {576, 1024}, 1.875f},
      {{1536, 2048}, {768, 1024}, 2},
      {{800, 1280}, {640, 1024}, 1.25f},
      {{768, 1024}, {768, 1024}, 1},
      // Not a whole number of design units: rounds up, so the surface is covered.
      {{1000, 1024}, {1000, 1024}, 1},
      {{1001, 2048}, {501, 1024}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.surface.width << "x" << c.surface.height);
    eng::View view("v", c.surface);
    // The 768 has no say in the expected sizes; with KeepHeight only the 1024 counts.
    view.setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
    EXPECT_EQ(view.visibleSize(), c.design);
    EXPECT_EQ(view.scale(), c.scale);
    EXPECT_EQ(view.visibleOrigin(), (eng::Vec2{0, 0}));
  }
}

TEST(FixedHeightView, PixelsMapToDrawingSpaceWithYUpAndBack) {
  eng::View view("v", {1080, 1920});
  view.setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
  // Surface y runs down and design y runs up, so the top left pixel lands at y 1024.
  EXPECT_EQ(view.toDesign({0, 0}), (eng::Vec2{0, 1024}));
  EXPECT_EQ(view.toDesign({1080, 1920}), (eng::Vec2{576, 0}));
  EXPECT_EQ(view.toDesign({540, 960}), (eng::Vec2{288, 512}));
  EXPECT_EQ(view.toSurface({288, 512}), (eng::Vec2{540, 960}));
}

TEST(FixedHeightView, StageUsesTheViewAndLayersNeedOne) {
  eng::Stage& stage = eng::Stage::instance();
  // The stage is one shared instance, so whatever an earlier test left there must go first.
  stage.reset();
  stage.setSurfaceSize({1080, 1920});
  eng::Layer orphan;
  EXPECT_FALSE(orphan.fitToView());

  // The view takes its size from the stage, so setSurfaceSize has to come before this.
  auto view = eng::View::forSurface("My Game");
  EXPECT_EQ(view->surfaceSize(), (eng::Size{1080, 1920}));
  view->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
  stage.setView(std::move(view));
  EXPECT_EQ(stage.visibleSize(), (eng::Size{576, 1024}));
  EXPECT_EQ(stage.surfaceToDesign({1080, 0}), (eng::Vec2{576, 1024}));
  eng::Layer layer;
  // Off the origin, so the check below proves that fitToView also moves the layer back to 0, 0.
  layer.setPosition(5, 5);
  ASSERT_TRUE(layer.fitToView());
  EXPECT_EQ(layer.size(), (eng::Size{576, 1024}));
  EXPECT_EQ(layer.position(), (eng::Vec2{0, 0}));
  stage.reset();
  EXPECT_EQ(stage.view(), nullptr);
}

}  // namespace
