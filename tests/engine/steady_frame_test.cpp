// What keeps a long session lean: a scene switch lets go of the pictures only the old scene
// used, and a reused draw list stops growing once its particle systems have drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine_fixture.h"

namespace {

class SteadyFrames : public enginetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    listening_ = eng::TextureCache::instance().addReleaseObserver(
        [this](std::uint64_t id) { released.push_back(id); });
    // No room to keep anything warm, unless a test gives some.
    defaultBudget = eng::TextureCache::instance().budget();
    eng::TextureCache::instance().setBudget(0);
  }
  void TearDown() override {
    eng::TextureCache::instance().setBudget(defaultBudget);
    eng::TextureCache::instance().removeReleaseObserver(listening_);
    StageTest::TearDown();
  }

  // A scene whose layer shows one sprite of each picture (missing files: placeholders, which
  // the cache keeps under their names like any picture).
  std::unique_ptr<eng::Scene> sceneOf(const std::vector<std::string>& pictures) {
    auto scene = std::make_unique<eng::Scene>();
    auto layer = std::make_unique<eng::Layer>();
    layer->fitToView();
    for (const std::string& p : pictures) {
      eng::Sprite* s = layer->add(std::make_unique<eng::Sprite>(p));
      ids[p] = s->texture()->id();
    }
    scene->add(std::move(layer));
    return scene;
  }
  bool wasReleased(const std::string& picture) const {
    return std::find(released.begin(), released.end(), ids.at(picture)) != released.end();
  }
  std::vector<std::string> held() const { return eng::TextureCache::instance().names(); }

  std::vector<std::uint64_t> released;
  std::uint64_t listening_ = 0;
  std::map<std::string, std::uint64_t> ids;
  std::size_t defaultBudget = 0;
};

TEST_F(SteadyFrames, ABudgetKeepsRecentScreensWarmAndLetsTheOldestGo) {
  // Placeholders are 64 x 64 RGBA: room for exactly two of them.
  eng::TextureCache::instance().setBudget(2 * 64 * 64 * 4);
  stage().show(sceneOf({"a.png"}));
  stage().switchTo(sceneOf({"b.png"}), 0);
  stage().step(1.0 / 60);
  stage().step(1.0 / 60);
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(held(), (std::vector<std::string>{"a.png", "b.png"}));

  stage().switchTo(sceneOf({"c.png"}), 0);
  stage().step(1.0 / 60);
  stage().step(1.0 / 60);
  EXPECT_TRUE(wasReleased("a.png"));
  EXPECT_FALSE(wasReleased("b.png"));
  EXPECT_EQ(held(), (std::vector<std::string>{"b.png", "c.png"}));
}

TEST_F(SteadyFrames, TheEndOfAFadeReleasesWhatOnlyTheOldSceneShowed) {
  stage().show(sceneOf({"old.png", "both.png"}));
  stage().switchTo(sceneOf({"both.png", "new.png"}), 0.5f);
  frames(29);
  // Both scenes are on show while the fade runs.
  EXPECT_EQ(held(), (std::vector<std::string>{"both.png", "new.png", "old.png"}));
  EXPECT_TRUE(released.empty());
  frames(1);
  EXPECT_FALSE(stage().isFading());
  EXPECT_EQ(held(), (std::vector<std::string>{"both.png", "new.png"}));
  EXPECT_TRUE(wasReleased("old.png"));
  EXPECT_EQ(released.size(), 1u);
  // The shared picture is the same one, not decoded again.
  EXPECT_EQ(eng::TextureCache::instance().load("both.png")->id(), ids.at("both.png"));
}

TEST_F(SteadyFrames, SwitchesWithoutAFadeAndSupersededRequestsReleaseTooAfterTheirFrame) {
  stage().show(sceneOf({"first.png"}));
  stage().show(sceneOf({"second.png"}));
  // The replaced scene is freed between frames, so its pictures wait for the next one.
  EXPECT_FALSE(wasReleased("first.png"));
  frames(1);
  EXPECT_TRUE(wasReleased("first.png"));

  stage().switchTo(sceneOf({"never.png"}), 0.5f);
  stage().switchTo(sceneOf({"third.png"}), 0);
  frames(1);
  EXPECT_TRUE(wasReleased("never.png"));
  EXPECT_TRUE(wasReleased("second.png"));
  EXPECT_EQ(held(), std::vector<std::string>{"third.png"});
}

TEST_F(SteadyFrames, AFillingParticleSystemDoesNotGrowAReusedDrawList) {
  eng::Layer* layer = runLayer();
  eng::ParticleConfig config;
  config.maxParticles = 40;
  config.emissionRate = 20;  // two seconds to fill the pool
  config.lifespan = 5;
  config.startSize = 4;
  auto system = std::make_unique<eng::ParticleSystem>(config, "steady");
  eng::ParticleSystem* raw = layer->add(std::move(system));
  // Drawn after the system: the list must have room for these too once the pool is full.
  for (int i = 0; i < 3; ++i)
    layer->add(std::make_unique<eng::Sprite>("over.png"), 1);

  eng::DrawList list;
  frames(1);
  stage().collectDrawList(list);
  const eng::DrawQuad* storage = list.data();
  std::size_t capacity = list.capacity();
  for (int i = 0; i < 240; ++i) {
    frames(1);
    stage().collectDrawList(list);
  }
  EXPECT_EQ(raw->particleCount(), 40);
  EXPECT_EQ(list.size(), 43u);
  EXPECT_EQ(list.capacity(), capacity);
  EXPECT_EQ(list.data(), storage);
}

}  // namespace
