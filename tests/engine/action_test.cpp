// Actions: easing curves, exact end values, frame counts, sequences and repeats carrying leftover
// time, frame animations, and actions that stop themselves or lose their node.
#include "engine/core/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine_fixture.h"

namespace {

using enginetest::kFrame;

TEST(Easing, CurvesAtKeyPoints) {
  struct Case {
    float (*curve)(float);
    float t;
    float expected;
  };
  const Case cases[] = {
      {eng::easing::slowIn, 0, 0},
      {eng::easing::slowIn, 0.5f, static_cast<float>(1 - std::cos(std::numbers::pi / 4))},
      {eng::easing::slowIn, 1, 1},
      {eng::easing::backAndOvershoot, 0, 0},
      // Pulls back below 0 first and overshoots past 1 later.
      {eng::easing::backAndOvershoot, 0.25f, -0.0996818f},
      {eng::easing::backAndOvershoot, 0.5f, 0.5f},
      {eng::easing::backAndOvershoot, 0.75f, 1.0996818f},
      {eng::easing::backAndOvershoot, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.curve(c.t), c.expected, 1e-6) << "t=" << c.t;
  // The ends are exact, not merely close.
  EXPECT_EQ(eng::easing::slowIn(1), 1.0f);
  EXPECT_EQ(eng::easing::backAndOvershoot(1), 1.0f);
}

// Steps a lone node (no stage) until its actions are done, counting the steps.
int runToEnd(eng::Node& node, float dt, int limit = 10000) {
  int steps = 0;
  while (node.actionCount() > 0 && steps < limit) {
    node.stepActions(dt);
    ++steps;
  }
  return steps;
}

TEST(Actions, FinishedActionsLandExactlyOnTheirEndValues) {
  // Awkward values, so that start + (end - start) * 1 would miss the end by a rounding.
  const eng::Vec2 to{100.3f, -7.7f};
  struct Case {
    const char* what;
    std::function<eng::TimedPtr()> make;
    std::function<void(const eng::Node&)> check;
  };
  const Case cases[] = {
      {"moveTo", [&] { return eng::moveTo(0.5f, to); },
       [&](const eng::Node& n) { EXPECT_EQ(n.position(), to); }},
      {"eased moveTo", [&] { return eng::slowIn(eng::moveTo(0.3f, to)); },
       [&](const eng::Node& n) { EXPECT_EQ(n.position(), to); }},
      {"back-eased scaleTo", [] { return eng::backAndOvershoot(eng::scaleTo(0.7f, 0.31f, 1.7f)); },
       [](const eng::Node& n) {
         EXPECT_EQ(n.scale(), (eng::Vec2{0.31f, 1.7f}));
       }},
      {"rotateTo", [] { return eng::rotateTo(0.45f, -33.3f); },
       [](const eng::Node& n) { EXPECT_EQ(n.rotation(), -33.3f); }},
      {"rotateBy", [] { return eng::rotateBy(0.45f, 90); },
       [](const eng::Node& n) { EXPECT_EQ(n.rotation(), 12.1f + 90); }},
      {"fadeOut", [] { return eng::fadeOut(0.2f); },
       [](const eng::Node& n) { EXPECT_EQ(n.opacity(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node node;
    node.setPosition(13.1f, 2.9f);
    node.setScale(0.9f);
    node.setRotation(12.1f);
    node.setOpacity(200);
    node.play(c.make());
    runToEnd(node, static_cast<float>(kFrame));
    c.check(node);
  }
}

TEST(Actions, TakeExactlyTheirDurationInFrames) {
  eng::Node node;
  node.play(eng::moveTo(0.5f, {60, 0}));
  for (int i = 0; i < 29; ++i)
    node.stepActions(static_cast<float>(kFrame));
  EXPECT_EQ(node.actionCount(), 1u);
  EXPECT_NEAR(node.position().x, 58, 1e-3);
  node.stepActions(static_cast<float>(kFrame));
  EXPECT_EQ(node.actionCount(), 0u);
  EXPECT_EQ(node.position().x, 60);

  // No length at all: done on its first step, even a step of no time.
  eng::Node instant;
  instant.play(eng::moveTo(0, {5, 6}));
  instant.stepActions(0);
  EXPECT_EQ(instant.position(), (eng::Vec2{5, 6}));
  EXPECT_EQ(instant.actionCount(), 0u);
}

TEST(Actions, CallBackAtTheEndOfASequenceRunsOnTheFrameTheStepBeforeEnds) {
  eng::Node node;
  int frame = 0;
  int calledOn = 0;
  float rotationThen = 0;
  node.play(eng::sequence(eng::rotateBy(5, 360), eng::callBack([&] {
                            calledOn = frame;
                            rotationThen = node.rotation();
                          })));
  for (frame = 1; frame <= 310; ++frame)
    node.stepActions(static_cast<float>(kFrame));
  EXPECT_EQ(calledOn, 300);
  EXPECT_EQ(rotationThen, 360);
}

TEST(Actions, SequenceAndRepeatCarryLeftoverTimeIntoTheNextStep) {
  eng::Node node;
  node.play(eng::sequence(eng::moveTo(0.25f, {100, 0}), eng::moveTo(0.25f, {100, 100})));
  for (int i = 0; i < 3; ++i)
    node.stepActions(0.1f);
  // 0.05 s into the second leg of 0.25 s.
  EXPECT_EQ(node.position().x, 100);
  EXPECT_NEAR(node.position().y, 20, 1e-3);

  eng::Node spinner;
  spinner.play(eng::loop(eng::rotateBy(0.25f, 90)));
  for (int i = 0; i < 3; ++i)
    spinner.stepActions(0.1f);
  EXPECT_NEAR(spinner.rotation(), 108, 1e-3);
  EXPECT_EQ(spinner.actionCount(), 1u);

  // A body of no length runs once a frame instead of spinning forever within one.
  eng::Node ticker;
  int ticks = 0;
  ticker.play(eng::loop(eng::callBack([&] { ++ticks; })));
  for (int i = 0; i < 5; ++i)
    ticker.stepActions(static_cast<float>(kFrame));
  EXPECT_EQ(ticks, 5);
}

TEST(Actions, AnimateShowsEachFrameForItsDelayAndEndsOnTheLast) {
  auto sprite = std::make_unique<eng::Sprite>("walk_01.png");
  sprite->play(eng::flipThrough({"walk_01.png", "walk_02.png", "walk_03.png"}, 0.1f));
  // Sampled every 0.05 s: frame k is shown from k * 0.1 s on.
  const char* expected[] = {"walk_01.png", "walk_02.png", "walk_02.png",
                            "walk_03.png", "walk_03.png", "walk_03.png"};
  for (const char* picture : expected) {
    sprite->stepActions(0.05f);
    EXPECT_EQ(sprite->picture(), picture);
  }
  EXPECT_EQ(sprite->actionCount(), 0u);
}

TEST(Actions, StoppingAllActionsFromACallBackStopsTheRestOfItsOwnSequence) {
  eng::Node node;
  bool after = false;
  node.play(eng::sequence(eng::callBack([&] { node.stopActions(); }),
                          eng::callBack([&] { after = true; })));
  node.play(eng::moveTo(1, {10, 0}));
  node.stepActions(static_cast<float>(kFrame));
  node.stepActions(static_cast<float>(kFrame));
  EXPECT_FALSE(after);
  EXPECT_EQ(node.actionCount(), 0u);
  EXPECT_EQ(node.position().x, 0);
  // Actions started after the stop run as usual.
  node.play(eng::moveTo(0, {3, 0}));
  node.stepActions(0);
  EXPECT_EQ(node.position().x, 3);
}

using StageActions = enginetest::StageTest;

TEST_F(StageActions, AnActionOfARemovedNodeNeverRunsAgain) {
  eng::Layer* layer = runLayer();
  eng::Node* node = layer->add(std::make_unique<eng::Node>());
  bool ended = false;
  node->play(eng::sequence(eng::moveTo(0.1f, {1, 1}), eng::callBack([&] { ended = true; })));
  frames(2);
  node->remove();
  frames(20);
  EXPECT_FALSE(ended);
}

TEST_F(StageActions, AnActionStartedByAnotherNodesActionFirstMovesOnTheNextFrame) {
  // Whichever node comes first in the tree, the new action waits for the next frame.
  for (bool starterFirst : {true, false}) {
    SCOPED_TRACE(starterFirst ? "starter first" : "starter last");
    stage().reset();
    SetUp();
    eng::Layer* layer = runLayer();
    eng::Node* moved = nullptr;
    eng::Node* starter = nullptr;
    if (starterFirst) starter = layer->add(std::make_unique<eng::Node>());
    moved = layer->add(std::make_unique<eng::Node>());
    if (!starterFirst) starter = layer->add(std::make_unique<eng::Node>());
    starter->play(eng::callBack([moved] { moved->play(eng::moveTo(1, {60, 0})); }));
    frames(1);
    EXPECT_EQ(moved->position().x, 0);
    frames(1);
    EXPECT_NEAR(moved->position().x, 1, 1e-4);
  }
}

}  // namespace
