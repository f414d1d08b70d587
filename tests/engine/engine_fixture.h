// A freshly booted stage for engine tests: a 768 x 1024 surface with the fixed-height design
// resolution, no asset folders, a recording log sink and a running scene holding one layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"

namespace enginetest {

inline constexpr double kFrame = 1.0 / 60.0;

struct LogLine {
  eng::LogPriority priority = eng::LogPriority::Info;
  std::string tag;
  std::string text;
};

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Stage& stage = eng::Stage::instance();
    stage.reset();
    stage.setSurfaceSize({768, 1024});
    auto view = eng::View::forSurface("test");
    view->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
    stage.setView(std::move(view));
    eng::assets::setFolders({});
    eng::TextureCache::instance().clear();
    eng::setLogSink([this](eng::LogPriority p, const char* tag, const char* text) {
      logs.push_back({p, tag, text});
    });
  }
  void TearDown() override {
    eng::Stage::instance().reset();
    eng::setLogSink(nullptr);
  }

  eng::Stage& stage() { return eng::Stage::instance(); }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i)
      stage().step(dt);
  }
  // Runs a new scene holding one full-screen layer and returns the layer.
  eng::Layer* runLayer() {
    auto scene = std::make_unique<eng::Scene>();
    auto layer = std::make_unique<eng::Layer>();
    layer->fitToView();
    eng::Layer* raw = scene->add(std::move(layer));
    stage().show(std::move(scene));
    return raw;
  }
  // A design point as the surface pixels a host would report for it.
  eng::Vec2 px(float x, float y) const { return eng::Stage::instance().view()->toSurface({x, y}); }

  std::vector<LogLine> logs;
};

}  // namespace enginetest
