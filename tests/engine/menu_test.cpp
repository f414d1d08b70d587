// Menus: which touches an item takes, the pressed state, and activation on release.
#include "engine/core/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace {

// Sends touches through the stage to a menu on a layer that has a touch listener of its own. What
// a touch reached shows in two records: activated, filled by the items' callbacks, and
// layerTouches, counted by the layer. The helpers take design points and convert them to the
// surface pixels the stage expects. The menu stands at (384, 512), so the gear at offset (-310,
// 300) is centred on (74, 812) and covers x 42 to 106 and y 780 to 844.
class MenuTest : public enginetest::StageTest {
 protected:
  void SetUp() override {
    // The base must run first: it resets the stage and sets the view that runLayer fits the layer
    // to.
    StageTest::SetUp();
    layer = runLayer();
    eng::TouchListener below;
    below.began = [this](const eng::Touch&) {
      ++layerTouches;
      return true;
    };
    layer->addTouchListener(below);
    auto m = std::make_unique<eng::Menu>();
    menu = m.get();
    layer->add(std::move(m), 1000);
    // Missing pictures: 64 x 64 placeholders, which is all a hit test needs.
    gear = add("gear", {-310, 300});
  }
  eng::MenuButton* add(const char* name, eng::Vec2 offset) {
    auto item = std::make_unique<eng::MenuButton>(
        "item.png", "item.png", [this, name](eng::Node*) { activated.push_back(name); });
    item->setPosition(offset);
    return menu->addButton(std::move(item));
  }
  void down(float x, float y) { stage().touchDown(0, px(x, y)); }
  void move(float x, float y) { stage().touchMove(0, px(x, y)); }
  void up(float x, float y) { stage().touchUp(0, px(x, y)); }

  eng::Layer* layer = nullptr;
  eng::Menu* menu = nullptr;
  eng::MenuButton* gear = nullptr;
  int layerTouches = 0;
  std::vector<const char*> activated;
};

TEST_F(MenuTest, StandsAtTheCentreSoItemsSitAtOffsetsFromIt) {
  EXPECT_EQ(menu->position(), (eng::Vec2{384, 512}));
  EXPECT_EQ(gear->localToWorld({32, 32}), (eng::Vec2{74, 812}));
}

TEST_F(MenuTest, ATouchOnAnItemIsSwallowedAndActivatesItOnRelease) {
  down(74, 812);
  EXPECT_TRUE(gear->isPressed());
  EXPECT_TRUE(activated.empty());
  up(80, 820);
  EXPECT_FALSE(gear->isPressed());
  EXPECT_EQ(activated, (std::vector<const char*>{"gear"}));
  EXPECT_EQ(layerTouches, 0);
}

TEST_F(MenuTest, ATouchBesideADisabledOrHiddenItemGoesOnToTheLayer) {
  struct Case {
    const char* what;
    eng::Vec2 at;
    bool enabled;
    bool visible;
  };
  // x = 74 + 33 = 107 is one unit past the gear's right edge, while the check after the loop
  // touches the edge itself at 106.
  const Case cases[] = {
      {"beside", {74 + 33, 812}, true, true},
      {"disabled", {74, 812}, false, true},
      {"hidden", {74, 812}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gear->setEnabled(c.enabled);
    gear->setVisible(c.visible);
    layerTouches = 0;
    down(c.at.x, c.at.y);
    up(c.at.x, c.at.y);
    EXPECT_EQ(layerTouches, 1);
    EXPECT_FALSE(gear->isPressed());
    EXPECT_TRUE(activated.empty());
  }
  // The edge itself still counts as on the item.
  gear->setEnabled(true);
  gear->setVisible(true);
  down(74 + 32, 812);
  up(74 + 32, 812);
  EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, PressedFollowsTheFingerAndOnlyAReleaseOnTheItemActivates) {
  down(74, 812);
  move(300, 300);
  EXPECT_FALSE(gear->isPressed());
  move(70, 800);
  EXPECT_TRUE(gear->isPressed());
  move(300, 300);
  up(300, 300);
  EXPECT_FALSE(gear->isPressed());
  EXPECT_TRUE(activated.empty());
  // Disabled while held: the release no longer activates it.
  down(74, 812);
  gear->setEnabled(false);
  up(74, 812);
  EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, TheLastAddedOfOverlappingItemsTakesTheTouch) {
  add("later", {-300, 300});
  // The later item is centred at x = 384 - 300 = 84 and covers 52 to 116, so x = 80 lies on both
  // items.
  down(80, 812);
  up(80, 812);
  EXPECT_EQ(activated, (std::vector<const char*>{"later"}));
}

TEST_F(MenuTest, AnItemRemovedWhileHeldIsForgottenSafely) {
  down(74, 812);
  // The gear pointer dangles once the next frame has run, so nothing after that may use it. The
  // move and release still arrive for the held touch, and the second press shows that the menu
  // takes new touches afterwards.
  gear->remove();
  frames(1);  // frees it
  move(74, 812);
  up(74, 812);
  EXPECT_TRUE(activated.empty());
  eng::MenuButton* again = add("again", {-310, 300});
  down(74, 812);
  up(74, 812);
  EXPECT_TRUE(again != nullptr);
  EXPECT_EQ(activated, (std::vector<const char*>{"again"}));
}

}  // namespace
