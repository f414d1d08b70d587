// The engine's debug-build invariants, each broken on purpose: a node added twice (to a second
// parent, or again after its removal), a node added below itself, and a listener added to a
// released node. This test links a copy of the engine built with the checks on, whatever the
// build type; the checks are off in release builds.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"

#ifdef NDEBUG
#error "invariant_test must be built with the engine's checks on (NDEBUG undefined)"
#endif

namespace {

class InvariantDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stage().reset();
    auto scene = std::make_unique<eng::Scene>();
    scene_ = scene.get();
    stage().show(std::move(scene));
  }
  void TearDown() override { stage().reset(); }
  static eng::Stage& stage() { return eng::Stage::instance(); }

  eng::Scene* scene_ = nullptr;
};

TEST_F(InvariantDeathTest, ANodeAddedToASecondParent) {
  eng::Node* child = scene_->add(std::make_unique<eng::Node>());
  eng::Node* other = scene_->add(std::make_unique<eng::Node>());
  EXPECT_DEATH(other->add(std::unique_ptr<eng::Node>(child)),
               "invariant broken: a node added twice");
}

TEST_F(InvariantDeathTest, ANodeAddedAgainAfterItsRemoval) {
  eng::Node* child = scene_->add(std::make_unique<eng::Node>());
  child->remove();
  // The stage holds the removed node until the frame ends.
  EXPECT_DEATH(scene_->add(std::unique_ptr<eng::Node>(child)),
               "invariant broken: a node added twice");
}

TEST_F(InvariantDeathTest, ANodeAddedBelowItself) {
  auto top = std::make_unique<eng::Node>();
  eng::Node* below = top->add(std::make_unique<eng::Node>())->add(std::make_unique<eng::Node>());
  EXPECT_DEATH(below->add(std::move(top)), "invariant broken: a node added below itself");
}

TEST_F(InvariantDeathTest, AListenerAddedToAReleasedNode) {
  eng::Node* child = scene_->add(std::make_unique<eng::Node>());
  child->remove();
  EXPECT_DEATH(child->addTouchListener({}),
               "invariant broken: a listener added to a released node");
  EXPECT_DEATH(child->addKeyListener({}), "invariant broken: a listener added to a released node");
}

TEST_F(InvariantDeathTest, NothingBreaksThemInOrdinaryUse) {
  // Children at mixed depths, a depth changed, a node removed and a fresh one added in its place,
  // listeners on live nodes, frames stepped: no check fires.
  eng::Node* a = scene_->add(std::make_unique<eng::Node>(), 3);
  scene_->add(std::make_unique<eng::Node>(), -1);
  eng::Node* c = scene_->add(std::make_unique<eng::Node>(), 0);
  a->setDepth(-5);
  c->addTouchListener({});
  c->remove();
  scene_->add(std::make_unique<eng::Node>(), 1)->addKeyListener({});
  stage().step(1.0 / 60);
  eng::DrawList quads;
  stage().collectDrawList(quads);
  EXPECT_EQ(scene_->childCount(), 3u);
}

}  // namespace
