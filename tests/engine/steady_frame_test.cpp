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
    eng::TextureCache::instance().setReleaseObserver(
        [this](std::uint64_t id) { released.push_back(id); });
    // No room to keep anything warm, unless a test gives some.
    defaultBudget = eng::TextureCache::instance().budget();
    eng::TextureCache::instance().setBudget(0);
  }
  void TearDown() override {
    eng::TextureCache::instance().setBudget(defaultBudget);
    eng::TextureCache::instance().setReleaseObserver(nullptr);
    StageTest::TearDown();
  }

  // A scene whose layer shows one sprite of each picture (missing files: placeholders, which
  // the cache keeps under their names like any picture).
  std::unique_ptr<eng::Scene> sceneOf(const std::vector<std::string>& pictures) {
    auto scene = eng::Scene::create();
    auto layer = std::make_unique<eng::Layer>();
    layer->init();
    for (const std::string& p : pictures) {
      eng::Sprite* s = layer->addChild(eng::Sprite::create(p));
      ids[p] = s->texture()->id();
    }
    scene->addChild(std::move(layer));
    return scene;
  }
  bool wasReleased(const std::string& picture) const {
    return std::find(released.begin(), released.end(), ids.at(picture)) != released.end();
  }
  std::vector<std::string> held() const { return eng::TextureCache::instance().names(); }

  std::vector<std::uint64_t> released;
  std::map<std::string, std::uint64_t> ids;
  std::size_t defaultBudget = 0;
};

TEST_F(SteadyFrames, ABudgetKeepsRecentScreensWarmAndLetsTheOldestGo) {
  // Placeholders are 64 x 64 RGBA: room for exactly two of them.
  eng::TextureCache::instance().setBudget(2 * 64 * 64 * 4);
  stage().runWithScene(sceneOf({"a.png"}));
  stage().replaceScene(sceneOf({"b.png"}), 0);
  stage().step(1.0 / 60);
  stage().step(1.0 / 60);
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(held(), (std::vector<std::string>{"a.png", "b.png"}));

  stage().replaceScene(sceneOf({"c.png"}), 0);
  stage().step(1.0 / 60);
  stage().step(1.0 / 60);
  EXPECT_TRUE(wasReleased("a.png"));
  EXPECT_FALSE(wasReleased("b.png"));
  EXPECT_EQ(held(), (std::vector<std::string>{"b.png", "c.png"}));
}

TEST_F(SteadyFrames, TheEndOfAFadeReleasesWhatOnlyTheOldSceneShowed) {
  stage().runWithScene(sceneOf({"old.png", "both.png"}));
  stage().replaceScene(sceneOf({"both.png", "new.png"}), 0.5f);
  frames(29);
  // Both scenes are on show while the fade runs.
  EXPECT_EQ(held(), (std::vector<std::string>{"both.png", "new.png", "old.png"}));
  EXPECT_TRUE(released.empty());
  frames(1);
  EXPECT_FALSE(stage().inTransition());
  EXPECT_EQ(held(), (std::vector<std::string>{"both.png", "new.png"}));
  EXPECT_TRUE(wasReleased("old.png"));
  EXPECT_EQ(released.size(), 1u);
  // The shared picture is the same one, not decoded again.
  EXPECT_EQ(eng::TextureCache::instance().load("both.png")->id(), ids.at("both.png"));
}

TEST_F(SteadyFrames, SwitchesWithoutAFadeAndSupersededRequestsReleaseTooAfterTheirFrame) {
  stage().runWithScene(sceneOf({"first.png"}));
  stage().runWithScene(sceneOf({"second.png"}));
  // The replaced scene is freed between frames, so its pictures wait for the next one.
  EXPECT_FALSE(wasReleased("first.png"));
  frames(1);
  EXPECT_TRUE(wasReleased("first.png"));

  stage().replaceScene(sceneOf({"never.png"}), 0.5f);
  stage().replaceScene(sceneOf({"third.png"}), 0);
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
  auto system = eng::ParticleSystem::createFromConfig(config, "steady");
  eng::ParticleSystem* raw = layer->addChild(std::move(system));
  // Drawn after the system: the list must have room for these too once the pool is full.
  for (int i = 0; i < 3; ++i)
    layer->addChild(eng::Sprite::create("over.png"), 1);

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
