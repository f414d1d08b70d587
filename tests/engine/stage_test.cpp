// The stage: keyed one-shot callbacks, scene switches through fades, input routing with claims
// and swallowing, and the safety of listeners and callbacks whose nodes are gone.
#include "engine/core/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine_fixture.h"

namespace {

using Scheduling = enginetest::StageTest;

TEST_F(Scheduling, AKeyAskedForTwiceRunsOnce) {
  eng::Layer* layer = runLayer();
  int runs = 0;
  layer->callLater("burst", 0.1f, [&] { ++runs; });
  // The second callback adds 100 so that the total tells the outcomes apart: 1 means the first
  // request was kept, 100 that the second replaced it, 101 that both ran.
  layer->callLater("burst", 0.1f, [&] { runs += 100; });
  EXPECT_TRUE(layer->isCallPending("burst"));
  frames(30);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(layer->isCallPending("burst"));
  // Once it has run, the key is free again.
  layer->callLater("burst", 0, [&] { ++runs; });
  frames(1);
  EXPECT_EQ(runs, 2);
}

TEST_F(Scheduling, DelaysCountFromTheNextFrame) {
  eng::Layer* layer = runLayer();
  std::vector<std::string> ran;
  std::uint64_t frame = 0;
  auto note = [&](const char* what) { ran.push_back(what + std::to_string(frame)); };
  // Asked between frames: delay 0 runs on the first frame, half a second on the 30th.
  layer->callLater("zero", 0, [&] {
    note("zero@");
    // Asked during a frame: joins on the next one.
    layer->callLater("chained", 0, [&] { note("chained@"); });
  });
  layer->callLater("half", 0.5f, [&] { note("half@"); });
  // The loop steps by hand so that `frame`, which `note` captures by reference, holds the number
  // of the step in progress. It goes one past the expected 30, so a callback that came a frame
  // late would show as half@31.
  for (frame = 1; frame <= 31; ++frame)
    stage().step(enginetest::kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"zero@1", "chained@2", "half@30"}));
}

TEST_F(Scheduling, CallbacksRunBeforeActionsInAFrame) {
  eng::Layer* layer = runLayer();
  eng::Node* node = layer->add(std::make_unique<eng::Node>());
  node->play(eng::moveTo(1, {60, 0}));
  // Starts at a value the node never has, so a callback that did not run cannot pass for one that
  // saw 0.
  float seen = -1;
  node->callLater("look", 0, [&] { seen = node->position().x; });
  frames(1);
  // The move covers 60 units in 1 s, one unit a frame. The callback saw 0 because it ran ahead of
  // the first step of the move; after the frame the node stands at 1.
  EXPECT_EQ(seen, 0);
  EXPECT_NEAR(node->position().x, 1, 1e-4);
}

TEST_F(Scheduling, ACallbackOfARemovedNodeNeverRuns) {
  eng::Layer* layer = runLayer();
  eng::Node* parent = layer->add(std::make_unique<eng::Node>());
  eng::Node* child = parent->add(std::make_unique<eng::Node>());
  bool ran = false;
  // 0.2 s is 12 frames, so the callback is still waiting when the parent goes after three, and the
  // 30 frames that follow would have covered its time.
  child->callLater("late", 0.2f, [&] { ran = true; });
  frames(3);
  parent->remove();  // the child leaves with its parent
  // Read before the next frame: a removed node is freed once frames run on, and `child` must not
  // be used after that.
  EXPECT_TRUE(child->isDetached());
  frames(30);
  EXPECT_FALSE(ran);

  // A node that removes itself from its own callback stops there.
  eng::Node* self = layer->add(std::make_unique<eng::Node>());
  bool second = false;
  self->callLater("a", 0, [self] { self->remove(); });
  // Due in the same frame as the callback before it, which takes the node away, so this one has to
  // be dropped although its time has come. Taking the two in reverse order would fail the test as
  // well.
  self->callLater("b", 0, [&] { second = true; });
  frames(2);
  EXPECT_FALSE(second);
}

using Scenes = enginetest::StageTest;

// A node that reports its destruction, to see when a scene is released.
struct Witness : eng::Node {
  explicit Witness(bool& gone) : gone_(gone) {}
  ~Witness() override { gone_ = true; }
  bool& gone_;
};

// The caller owns the scene. The pointer put in `layerOut` belongs to that scene: it stays usable
// after the scene is handed to the stage, and ends with the scene.
std::unique_ptr<eng::Scene> sceneWithSprite(const char* picture, eng::Layer** layerOut = nullptr) {
  auto scene = std::make_unique<eng::Scene>();
  auto layer = std::make_unique<eng::Layer>();
  layer->fitToView();
  layer->add(std::make_unique<eng::Sprite>(picture));
  eng::Layer* raw = scene->add(std::move(layer));
  if (layerOut) *layerOut = raw;
  return scene;
}

TEST_F(Scenes, ASwitchAskedInATouchHandlerTakesEffectBetweenFramesThroughAFade) {
  eng::Layer* oldLayer = runLayer();
  bool oldGone = false;
  oldLayer->add(std::make_unique<Witness>(oldGone));
  eng::Scene* oldScene = stage().currentScene();
  std::vector<eng::Scene*> shown;
  stage().setSceneShownObserver([&](eng::Scene& s) { shown.push_back(&s); });

  eng::Layer* newLayer = nullptr;
  auto next = sceneWithSprite("next.png", &newLayer);
  eng::Scene* newScene = next.get();
  int oldTouches = 0, newTouches = 0;
  eng::TouchListener oldListener;
  oldListener.began = [&](const eng::Touch&) {
    ++oldTouches;
    // Moves the scene out of `next`, so this handler can hand it over once. The touches dropped
    // below, while the switch is pending or fading, are what keep it from running again.
    stage().switchTo(std::move(next), 0.5f);
    EXPECT_EQ(stage().currentScene(), oldScene);  // not yet
    return true;
  };
  oldLayer->addTouchListener(oldListener);
  eng::TouchListener newListener;
  newListener.began = [&](const eng::Touch&) {
    ++newTouches;
    return true;
  };
  newLayer->addTouchListener(newListener);
  int keys = 0;
  eng::KeyListener keyListener;
  keyListener.released = [&](int) { ++keys; };
  newLayer->addKeyListener(keyListener);

  stage().touchDown(0, px(100, 100));
  EXPECT_EQ(stage().pendingScene(), newScene);
  stage().touchDown(1, px(100, 100));  // dropped: a switch is pending
  EXPECT_EQ(oldTouches, 1);

  frames(1);
  EXPECT_TRUE(stage().isFading());
  EXPECT_EQ(stage().currentScene(), newScene);
  EXPECT_EQ(stage().outgoingScene(), oldScene);
  stage().touchDown(2, px(100, 100));
  stage().keyReleased(eng::kKeyBack);
  EXPECT_EQ(newTouches + keys, 0);  // nothing reaches either scene during the fade

  // One frame has run already, so this makes 29 of the 30 that 0.5 s takes: the old scene is still
  // alive and the observer has not been told.
  frames(28);
  EXPECT_TRUE(stage().isFading());
  EXPECT_FALSE(oldGone);
  EXPECT_TRUE(shown.empty());
  frames(1);  // the 30th frame of a 0.5 s fade
  EXPECT_FALSE(stage().isFading());
  EXPECT_TRUE(oldGone);
  EXPECT_EQ(shown, std::vector<eng::Scene*>{newScene});
  stage().touchDown(3, px(100, 100));
  stage().keyReleased(eng::kKeyBack);
  EXPECT_EQ(newTouches, 1);
  EXPECT_EQ(keys, 1);
}

TEST_F(Scenes, TheFadeDrawsTheOldSceneDarkeningThenTheNewOneClearing) {
  stage().show(sceneWithSprite("old.png"));
  stage().switchTo(sceneWithSprite("new.png"), 0.5f);
  struct Sample {
    int frames;
    const char* picture;
    // The alpha of the dark cover. The fade takes 15 frames to full darkness and 15 back, 17 of
    // 255 a frame: 14 frames give 14 x 17 = 238, and frame 16 is one step past the middle, 238
    // again.
    int darkness;
  };
  // After 1, 14, 16 and 29 frames of 30.
  const Sample samples[] = {
      {1, "old.png", 17}, {13, "old.png", 238}, {2, "new.png", 238}, {13, "new.png", 17}};
  eng::DrawList list;
  for (const Sample& s : samples) {
    frames(s.frames);
    stage().collectDrawList(list);
    // The same list is filled again for each sample, so a size of 2 also shows that collecting
    // replaces the old contents. ASSERT, because the lines below index it.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].texture->name(), s.picture);
    EXPECT_EQ(list[1].texture, nullptr);
    EXPECT_EQ(list[1].color.a, s.darkness);
    EXPECT_EQ(list[1].corners[2], (eng::Vec2{768, 1024}));
  }
  frames(1);
  stage().collectDrawList(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].texture->name(), "new.png");
}

TEST_F(Scenes, BothScenesMoveDuringTheFadeAndALaterRequestWaitsForItsEnd) {
  eng::Layer* oldLayer = runLayer();
  eng::Node* oldNode = oldLayer->add(std::make_unique<eng::Node>());
  oldNode->play(eng::moveTo(1, {60, 0}));
  eng::Layer* newLayer = nullptr;
  stage().switchTo(sceneWithSprite("a.png", &newLayer), 0.5f);
  eng::Node* newNode = newLayer->add(std::make_unique<eng::Node>());
  newNode->play(eng::moveTo(1, {60, 0}));
  frames(10);
  // Both moves go at one unit a frame, so 10 after ten frames means that the new scene was stepped
  // from the frame of the switch on, and that the old one kept going.
  EXPECT_NEAR(oldNode->position().x, 10, 1e-3);
  EXPECT_NEAR(newNode->position().x, 10, 1e-3);

  auto third = sceneWithSprite("b.png");
  eng::Scene* thirdScene = third.get();
  stage().switchTo(std::move(third), 0.5f);
  frames(20);  // the first fade ends on this frame
  // 10 + 20 frames end the first fade. The waiting scene does not take over within that frame; the
  // next one makes the switch.
  EXPECT_EQ(stage().pendingScene(), thirdScene);
  frames(1);
  EXPECT_EQ(stage().currentScene(), thirdScene);
  EXPECT_TRUE(stage().isFading());
}

TEST_F(Scenes, StoppedAnimationFreezesEverythingAndPauseOnlyLetsTheFadeMove) {
  eng::Layer* layer = runLayer();
  eng::Node* node = layer->add(std::make_unique<eng::Node>());
  node->play(eng::moveTo(1, {60, 0}));
  int touches = 0;
  eng::TouchListener listener;
  listener.began = [&](const eng::Touch&) { return ++touches > 0; };
  layer->addTouchListener(listener);

  stage().stopFrames();
  frames(10);
  stage().touchDown(0, px(1, 1));
  EXPECT_EQ(node->position().x, 0);
  EXPECT_EQ(stage().frameCount(), 0u);
  EXPECT_EQ(touches, 0);

  stage().startFrames();
  // Unlike a stopped stage, a paused one still counts frames, takes up the switch and advances the
  // fade, while actions and callbacks stand still.
  stage().pause();
  bool called = false;
  node->callLater("paused", 0, [&] { called = true; });
  stage().switchTo(sceneWithSprite("x.png"), 0.5f);
  frames(10);
  EXPECT_TRUE(stage().isFading());
  // `node` is read here and not after the next 20 frames, because the end of the fade releases the
  // old scene and its nodes.
  EXPECT_EQ(node->position().x, 0);
  EXPECT_FALSE(called);
  frames(20);
  EXPECT_FALSE(stage().isFading());
  EXPECT_EQ(stage().frameCount(), 30u);
}

using Input = enginetest::StageTest;

// A full-screen node with one touch listener that records what reaches it.
struct Pad {
  eng::Node* node = nullptr;
  std::vector<std::string> seen;
};

// The callbacks hold a reference to `pad`, so it must outlive the touches sent to this node.
// `claims` is what began answers. Entries read like top.began0 and top.moved: the touch id is
// recorded for began alone.
void listen(Pad& pad, eng::Node* node, bool claims, bool swallows, const std::string& name) {
  pad.node = node;
  eng::TouchListener l;
  l.began = [&pad, claims, name](const eng::Touch& t) {
    pad.seen.push_back(name + ".began" + std::to_string(t.id));
    return claims;
  };
  l.moved = [&pad, name](const eng::Touch&) { pad.seen.push_back(name + ".moved"); };
  l.ended = [&pad, name](const eng::Touch&) { pad.seen.push_back(name + ".ended"); };
  l.swallow = swallows;
  node->addTouchListener(l);
}

TEST_F(Input, TopmostListenersFirstClaimsGetTheRestAndSwallowingStopsTheOffer) {
  eng::Layer* layer = runLayer();
  Pad bottom, middle, top, hiddenPad;
  // The layer itself carries the bottom listener, behind its children; the order numbers 1, 2 and
  // 3 given to the children put a higher one further in front.
  listen(bottom, layer, true, false, "bottom");
  listen(middle, layer->add(std::make_unique<eng::Node>(), 1), false, true, "middle");
  listen(top, layer->add(std::make_unique<eng::Node>(), 2), true, false, "top");
  eng::Node* hidden = layer->add(std::make_unique<eng::Node>(), 3);
  listen(hiddenPad, hidden, true, true, "hidden");
  hidden->setVisible(false);

  eng::Vec2 p = px(10, 10);
  stage().touchDown(0, p);
  stage().touchMove(0, p);
  stage().touchUp(0, p);
  stage().touchMove(0, p);  // after the end: nobody
  // A middle listener that declines does not swallow; both claimers follow the touch.
  EXPECT_EQ(top.seen, (std::vector<std::string>{"top.began0", "top.moved", "top.ended"}));
  EXPECT_EQ(middle.seen, (std::vector<std::string>{"middle.began0"}));
  EXPECT_EQ(bottom.seen,
            (std::vector<std::string>{"bottom.began0", "bottom.moved", "bottom.ended"}));
  EXPECT_TRUE(hiddenPad.seen.empty());

  // Once visible, the swallowing claimer on top keeps the touch from everything below.
  hidden->setVisible(true);
  top.seen.clear();
  bottom.seen.clear();
  stage().touchDown(1, p);
  EXPECT_EQ(hiddenPad.seen, (std::vector<std::string>{"hidden.began1"}));
  EXPECT_TRUE(top.seen.empty());
  EXPECT_TRUE(bottom.seen.empty());

  // Paused listeners hear nothing.
  hidden->pauseListeners();
  stage().touchDown(2, p);
  EXPECT_EQ(top.seen, (std::vector<std::string>{"top.began2"}));
}

// Fingers past the cap held at once go to nobody; those held keep their moves and ends, and once
// they lift, new fingers are taken again.
TEST_F(Input, FingersPastTheCapHeldAtOnceGoToNobody) {
  eng::Layer* layer = runLayer();
  Pad pad;
  listen(pad, layer, true, true, "pad");
  const eng::Vec2 p = px(10, 10);
  constexpr int kFingers = eng::Stage::kMaxHeldTouches + 30;
  for (int id = 0; id < kFingers; ++id)
    stage().touchDown(id, p);
  for (int id = 0; id < kFingers; ++id)
    stage().touchUp(id, p);
  auto count = [&](const std::string& what) {
    return std::count_if(pad.seen.begin(), pad.seen.end(),
                         [&](const std::string& s) { return s.find(what) != s.npos; });
  };
  EXPECT_EQ(count(".began"), eng::Stage::kMaxHeldTouches);
  EXPECT_EQ(count(".ended"), eng::Stage::kMaxHeldTouches);
  // The last place goes to the id one below the cap: the earliest fingers are kept and the later
  // ones refused, in the order they came down.
  EXPECT_EQ(pad.seen[static_cast<std::size_t>(eng::Stage::kMaxHeldTouches) - 1],
            "pad.began" + std::to_string(eng::Stage::kMaxHeldTouches - 1));
  pad.seen.clear();
  stage().touchDown(kFingers, p);
  stage().touchUp(kFingers, p);
  EXPECT_EQ(pad.seen,
            (std::vector<std::string>{"pad.began" + std::to_string(kFingers), "pad.ended"}));
}

TEST_F(Input, AListenerWhoseNodeWasRemovedMidTouchIsSkippedSafely) {
  eng::Layer* layer = runLayer();
  Pad doomed, survivor;
  eng::Node* node = layer->add(std::make_unique<eng::Node>(), 1);
  listen(doomed, node, true, false, "doomed");
  listen(survivor, layer, true, false, "survivor");

  stage().touchDown(0, px(5, 5));
  node->remove();
  frames(1);  // frees the node
  stage().touchMove(0, px(6, 6));
  stage().touchUp(0, px(6, 6));
  EXPECT_EQ(doomed.seen, (std::vector<std::string>{"doomed.began0"}));
  EXPECT_EQ(survivor.seen,
            (std::vector<std::string>{"survivor.began0", "survivor.moved", "survivor.ended"}));

  // A handler above that removes a node below keeps that node's listener from being offered.
  Pad remover, removed;
  eng::Node* lower = layer->add(std::make_unique<eng::Node>(), 2);
  listen(removed, lower, true, false, "removed");
  eng::Node* upper = layer->add(std::make_unique<eng::Node>(), 3);
  eng::TouchListener l;
  l.began = [lower](const eng::Touch&) {
    lower->remove();
    // Declining does not swallow, so the offer goes on downwards and nothing but the removal can
    // keep it from the lower node.
    return false;
  };
  upper->addTouchListener(l);
  stage().touchDown(1, px(5, 5));
  EXPECT_TRUE(removed.seen.empty());
}

TEST_F(Input, TouchesArriveInDrawingSpaceAndKeysReachEveryKeyListener) {
  stage().reset();
  stage().setSurfaceSize({1080, 1920});
  auto view = eng::View::forSurface("test");
  view->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
  stage().setView(std::move(view));
  eng::Layer* layer = runLayer();
  eng::Touch got;
  eng::TouchListener l;
  l.began = [&](const eng::Touch& t) {
    got = t;
    return true;
  };
  layer->addTouchListener(l);
  stage().touchDown(7, {540, 960});
  EXPECT_EQ(got.id, 7);
  EXPECT_EQ(got.surfacePoint, (eng::Vec2{540, 960}));
  // The design height fills the surface: 1920 / 1024 = 1.875 pixels a unit, so 540 / 1.875 = 288
  // and 960 / 1.875 = 512.
  EXPECT_EQ(got.designPoint, (eng::Vec2{288, 512}));

  std::vector<std::string> keys;
  eng::KeyListener a;
  a.pressed = [&](int k) { keys.push_back("a.down" + std::to_string(k)); };
  a.released = [&](int k) { keys.push_back("a.up" + std::to_string(k)); };
  layer->addKeyListener(a);
  eng::Node* hidden = layer->add(std::make_unique<eng::Node>());
  hidden->setVisible(false);
  eng::KeyListener b;
  b.released = [&](int k) { keys.push_back("b.up" + std::to_string(k)); };
  hidden->addKeyListener(b);
  stage().keyPressed(eng::kKeyBack);
  stage().keyReleased(eng::kKeyBack);
  // The hidden node still hears keys, unlike touches, and comes ahead of the layer it lies on. It
  // has no pressed handler, which is why a.down6 stands alone.
  EXPECT_EQ(keys, (std::vector<std::string>{"a.down6", "b.up6", "a.up6"}));
}

TEST(StageReset, BootsAgainFromNothing) {
  eng::Stage& stage = eng::Stage::instance();
  // This test has no fixture, so it clears what earlier tests left on the shared stage; the seed
  // read below is then the first of the sequence.
  stage.reset();
  // These three calls set the opposite of what is checked after the reset, so a value that reset
  // left alone would fail.
  stage.showFrameStats(false);
  stage.pause();
  stage.stopFrames();
  std::uint32_t first = stage.nextSeed();
  EXPECT_NE(stage.nextSeed(), first);
  stage.reset();
  EXPECT_TRUE(stage.frameStatsShown());
  EXPECT_FALSE(stage.isPaused());
  EXPECT_TRUE(stage.framesRunning());
  EXPECT_EQ(stage.currentScene(), nullptr);
  EXPECT_EQ(stage.nextSeed(), first);  // the same sequence again
}

}  // namespace
