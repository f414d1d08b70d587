// The stage's overlay: drawn over the running scene and under the fade, left out of a photo's
// frame with every control of the scene, first to be offered each touch and key (keeping only what
// it claims), stepped with the scenes, told of each scene that becomes the running one, and resting
// while a fade runs.
#include "engine/core/overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine_fixture.h"

namespace {

// A node that draws one solid quad of its own colour over its box, so that a draw list shows
// which nodes were drawn and in what order.
class Patch : public eng::Node {
 public:
  explicit Patch(std::uint8_t red) {
    setColor({red, 0, 0});
    setSize({10, 10});
  }
  void draw(eng::DrawList& out, const eng::Affine& world) const override {
    eng::appendQuad(out, nullptr, size(), world, {color().r, 0, 0, 255});
  }
};

// An overlay that notes what it is told and keeps the keys it is asked to.
class TestOverlay : public eng::Overlay {
 public:
  bool takeKey(int keyCode, bool pressed) override {
    keys.push_back((pressed ? "down " : "up ") + std::to_string(keyCode));
    return keepKeys;
  }
  void sceneShown(eng::Scene& scene) override { shown.push_back(&scene); }

  std::vector<std::string> keys;
  std::vector<eng::Scene*> shown;
  bool keepKeys = false;
};

class OverlayTest : public enginetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    layer = runLayer();
    layer->add(std::make_unique<Patch>(1));
    auto made = std::make_unique<TestOverlay>();
    overlay = made.get();
    overlay->add(std::make_unique<Patch>(2));
    stage().setOverlay(std::move(made));
  }
  // The red channel of each quad drawn, in order (the fade's black quad is 0).
  std::vector<int> drawn(bool withOverlay = true) {
    eng::DrawList quads;
    stage().collectDrawList(quads, withOverlay);
    std::vector<int> reds;
    for (const eng::DrawQuad& q : quads)
      reds.push_back(q.color.r);
    return reds;
  }
  // A listener on `node` that claims the touches beginning in its box and notes each event.
  void listen(eng::Node* node, const std::string& who, bool swallow) {
    node->setSize({100, 100});
    eng::TouchListener l;
    l.began = [this, who, node](const eng::Touch& t) {
      if (!node->box().contains(t.designPoint)) return false;
      heard.push_back(who + " began");
      return true;
    };
    l.moved = [this, who](const eng::Touch&) { heard.push_back(who + " moved"); };
    l.ended = [this, who](const eng::Touch&) { heard.push_back(who + " ended"); };
    l.swallow = swallow;
    node->addTouchListener(std::move(l));
  }

  eng::Layer* layer = nullptr;
  TestOverlay* overlay = nullptr;
  std::vector<std::string> heard;
};

TEST_F(OverlayTest, DrawnOverTheSceneUnderTheFadeAndLeftOutOfAPhoto) {
  EXPECT_EQ(drawn(), (std::vector<int>{1, 2}));
  EXPECT_EQ(drawn(false), (std::vector<int>{1}));
  overlay->setVisible(false);
  EXPECT_EQ(drawn(), (std::vector<int>{1}));
  overlay->setVisible(true);
  // While a fade runs the overlay rests: the scenes and the black, nothing of it.
  auto next = std::make_unique<eng::Scene>();
  next->add(std::make_unique<Patch>(3));
  stage().switchTo(std::move(next), 0.5f);
  frames(2);
  ASSERT_TRUE(stage().isFading());
  EXPECT_EQ(drawn(), (std::vector<int>{1, 0}));
  frames(40);
  EXPECT_EQ(drawn(), (std::vector<int>{3, 2}));
}

// A control and everything on it are drawn as shown and left out of a photo; a node beside it,
// and one it hides nothing of, are not.
TEST_F(OverlayTest, AControlAndItsSubtreeAreLeftOutOfAPhoto) {
  eng::Node* tray = layer->add(std::make_unique<Patch>(4), 1);
  tray->add(std::make_unique<Patch>(5));
  layer->add(std::make_unique<Patch>(6), 2);
  tray->setControl(true);
  EXPECT_EQ(drawn(), (std::vector<int>{1, 4, 5, 6, 2}));
  EXPECT_EQ(drawn(false), (std::vector<int>{1, 6}));
  tray->setControl(false);
  EXPECT_EQ(drawn(false), (std::vector<int>{1, 4, 5, 6}));
  // The overlay asks no question of its own unless it says it does.
  EXPECT_FALSE(overlay->askToLeave([] {}));
}

TEST_F(OverlayTest, TakesTheTouchesItClaimsAndLetsTheOthersThrough) {
  listen(layer, "scene", false);
  layer->setSize({768, 1024});
  eng::Node* button = overlay->add(std::make_unique<eng::Node>());
  listen(button, "overlay", true);
  // On its button: the overlay's, moves and end included, and the scene never hears of it.
  stage().touchDown(0, px(50, 50));
  stage().touchMove(0, px(400, 400));
  stage().touchUp(0, px(400, 400));
  EXPECT_EQ(heard, (std::vector<std::string>{"overlay began", "overlay moved", "overlay ended"}));
  heard.clear();
  // Elsewhere: the scene's, and moving over the button later changes nothing.
  stage().touchDown(1, px(400, 400));
  stage().touchMove(1, px(50, 50));
  stage().touchUp(1, px(50, 50));
  EXPECT_EQ(heard, (std::vector<std::string>{"scene began", "scene moved", "scene ended"}));
  heard.clear();
  // A hidden overlay takes nothing.
  overlay->setVisible(false);
  stage().touchDown(0, px(50, 50));
  stage().touchUp(0, px(50, 50));
  EXPECT_EQ(heard, (std::vector<std::string>{"scene began", "scene ended"}));
}

TEST_F(OverlayTest, SeesEachKeyFirstAndKeepsOnlyWhatItSaysItTakes) {
  std::vector<int> sceneKeys;
  eng::KeyListener keys;
  keys.released = [&](int code) { sceneKeys.push_back(code); };
  layer->addKeyListener(std::move(keys));
  stage().keyPressed(6);
  stage().keyReleased(6);
  EXPECT_EQ(overlay->keys, (std::vector<std::string>{"down 6", "up 6"}));
  EXPECT_EQ(sceneKeys, (std::vector<int>{6}));
  overlay->keepKeys = true;
  stage().keyReleased(6);
  EXPECT_EQ(sceneKeys, (std::vector<int>{6}));
}

TEST_F(OverlayTest, ToldOfEachRunningSceneSteppedWithThemAndGoneWithAReset) {
  // At once when it arrives on a running scene, then at the end of each fade.
  ASSERT_EQ(overlay->shown.size(), 1u);
  EXPECT_EQ(overlay->shown[0], stage().currentScene());
  auto next = std::make_unique<eng::Scene>();
  eng::Scene* nextScene = next.get();
  stage().switchTo(std::move(next), 0.5f);
  frames(20);
  EXPECT_EQ(overlay->shown.size(), 1u);
  frames(20);
  EXPECT_EQ(overlay->shown, (std::vector<eng::Scene*>{overlay->shown[0], nextScene}));

  // Its actions and callbacks run as the scene's do.
  eng::Node* moving = overlay->childAt(0);
  moving->play(eng::moveTo(0.5f, {30, 0}));
  bool called = false;
  overlay->callLater("later", 0.1f, [&] { called = true; });
  frames(31);
  EXPECT_FLOAT_EQ(moving->position().x, 30);
  EXPECT_TRUE(called);

  stage().reset();
  EXPECT_EQ(stage().overlay(), nullptr);
}

}  // namespace
