// The activity maps tell the truth: the items of each tray page are on show when the page is,
// the tools rest and work where the map says, and the categories open and choose at its points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/tree_walk.h"
#include "src/base/activity_map.h"
#include "src/base/globals.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

namespace {

using game::ActivityMap;

// On the 768 x 1024 surface the layer's space is the design space.
bool onScreen(const eng::Node* node) {
  // Only the x of the node's own position counts, both edges included: 0 and 768 are on, -1 is off
  // even if part of a wide picture still shows.
  const float x = node->position().x;
  return x >= 0 && x <= 768;
}

// Adds up the chosen look of all eight categories. With the others at zero the sum is the look
// just chosen, and a tap that changed a second category would show up as a wrong total.
int bridgeSum() {
  int sum = 0;
  for (int value : {BRIDGE_HAIR, BRIDGE_EYES, BRIDGE_EYELINER, BRIDGE_EYESHADOW, BRIDGE_EYELESH,
                    BRIDGE_EYEBROW, BRIDGE_BLUZER, BRIDGE_LIPS})
    sum += value;
  return sum;
}

// Every sprite's picture, in tree order: what the wardrobe looks like.
void pictures(const eng::Node& root, std::vector<std::string>& out) {
  eng::forEachNode(root, [&out](const eng::Node& node) {
    // Appends without clearing, so the caller passes in an empty vector.
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) out.push_back(sprite->picture());
  });
}

class ActivityMapTest : public ::testing::Test {
 protected:
  // The test must fill in map before calling this, since the page count restarts from
  // map.firstPage.
  void enter(std::unique_ptr<eng::Scene> scene) {
    h.enter(std::move(scene));
    page = map.firstPage;
  }
  // Goes forwards only, one tap per page: from 1 to 3 it taps twice. An earlier page needs a fresh
  // enter(). A failed assertion here ends this function but not its caller.
  void toPage(int wanted) {
    ASSERT_GE(wanted, page);
    for (; page < wanted; ++page) {
      h.tapNode(map.nextPage);
      // Lets the page change end before the next tap or position reading.
      h.wait(0.6f);
    }
  }
  // ASSERT cannot be used in a function that returns a value, so a missing node is recorded as a
  // failure and null goes back to the caller.
  eng::Node* node(const std::string& name) {
    eng::Node* found = h.node(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Each page's items on show while it is, and every other page's off the screen.
  void checkPages() {
    // Without pages the loops below would pass having checked nothing.
    ASSERT_FALSE(map.pages.empty());
    for (const game::TrayPageMap& shown : map.pages) {
      // The map has to list its pages in ascending order, because toPage refuses to go back.
      toPage(shown.page);
      for (const game::TrayPageMap& other : map.pages) {
        for (const std::string& item : other.items) {
          const eng::Node* n = node(item);
          if (!n) continue;
          // Checked both ways, so an item listed under two different pages fails: it would be on
          // show while the other page expects it gone.
          EXPECT_EQ(onScreen(n), other.page == shown.page) << item << " on " << shown.page;
        }
      }
    }
  }

  testkit::Harness h;
  ActivityMap map;
  int page = 0;
};

TEST_F(ActivityMapTest, MakeUpPagesHoldTheirItems) {
  map = game::MakeUpScene::activityMap();
  enter(game::MakeUpScene::createScene());
  EXPECT_EQ(map.pages.size(), 4u);
  checkPages();
}

TEST_F(ActivityMapTest, MakeUpToolsRestAndRiseWhereTheMapSays) {
  map = game::MakeUpScene::activityMap();
  ASSERT_EQ(map.tools.size(), 6u);
  int tools = 0;
  for (const game::CategoryMap& category : map.categories) {
    // Some categories have no tool; the count at the end proves that six were really tried.
    if (category.tool.empty()) continue;
    SCOPED_TRACE(category.tool);
    ++tools;
    const game::ToolMap* tool = nullptr;
    for (const game::ToolMap& t : map.tools)
      if (t.node == category.tool) tool = &t;
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->page, category.page);
    EXPECT_EQ(tool->use, game::ToolMap::Use::Tap);

    // A fresh scene per tool brings the page back to the first one. Node pointers from the scene
    // before must not be kept past this call.
    enter(game::MakeUpScene::createScene());
    toPage(tool->page);
    const eng::Node* n = node(tool->node);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->position(), tool->rest);
    h.tap(category.openerAt.x, category.openerAt.y);
    h.wait(0.3f);
    // Choosing a look: the tool rises to its working point, then rests again.
    h.tap(category.thumbnails[0].x, category.thumbnails[0].y);
    // The tool is up only briefly, so it is read after six frames; after the further 0.3 seconds
    // it is expected at rest again.
    h.frames(6);
    EXPECT_EQ(n->position(), tool->work);
    h.wait(0.3f);
    EXPECT_EQ(n->position(), tool->rest);
  }
  EXPECT_EQ(tools, 6);
}

TEST_F(ActivityMapTest, MakeUpCategoriesOpenAndChooseAtTheirPoints) {
  map = game::MakeUpScene::activityMap();
  ASSERT_EQ(map.categories.size(), 8u);
  for (const game::CategoryMap& category : map.categories) {
    SCOPED_TRACE(category.opener);
    // The choices are globals that outlive the scene. Left alone, the 4 from the category before
    // would make the next sum 5 instead of 1.
    game::resetGlobals();
    enter(game::MakeUpScene::createScene());
    toPage(category.page);
    h.tap(category.openerAt.x, category.openerAt.y);
    h.wait(0.3f);
    ASSERT_EQ(category.thumbnails.size(), 3u);
    h.tap(category.thumbnails[0].x, category.thumbnails[0].y);
    EXPECT_EQ(bridgeSum(), 1) << "the first look";
    // The next page of thumbnails: the same places show looks 4 to 6.
    h.tapNode(category.nextThumbnails);
    h.wait(0.3f);
    h.tap(category.thumbnails[0].x, category.thumbnails[0].y);
    // The new look replaces the old one in the same category; had it been added, the sum would be
    // 5.
    EXPECT_EQ(bridgeSum(), 4) << "the fourth look";
  }
}

TEST_F(ActivityMapTest, WardrobeCategoriesStepThroughTheirLooks) {
  map = game::DressUpScene::activityMap();
  EXPECT_TRUE(map.pages.empty());
  EXPECT_TRUE(map.tools.empty());
  ASSERT_EQ(map.categories.size(), 5u);
  // Entered once for all categories: each ends back on its first look, so the rest of the wardrobe
  // stays the same while the next one is stepped through.
  enter(game::DressUpScene::createScene());
  for (const game::CategoryMap& category : map.categories) {
    SCOPED_TRACE(category.opener);
    // A snapshot of the whole layer, so two looks count as different as soon as one sprite's
    // picture differs.
    auto look = [&] {
      std::vector<std::string> out;
      pictures(*h.layer(), out);
      return out;
    };
    std::vector<std::vector<std::string>> seen;
    // The first tap already gives look 1, so each look is compared with all those before it: the
    // third with two.
    for (int n = 1; n <= category.looks; ++n) {
      h.tap(category.openerAt.x, category.openerAt.y);
      for (const auto& earlier : seen)
        EXPECT_NE(look(), earlier) << "look " << n << " shown twice";
      seen.push_back(look());
    }
    // The reference stays good because seen does not grow after this.
    const std::vector<std::string>& first = seen.front();
    // One more tap wraps round to the first look.
    h.tap(category.openerAt.x, category.openerAt.y);
    EXPECT_EQ(look(), first);
  }
}

// What each spa tool changes when dragged from its rest to its working point: a reading that must
// go up (or down) across the drag, and the tool to use first where the work needs one.
struct SpaEffect {
  // A plain function pointer: the lambdas in the table capture nothing and are handed the harness
  // of the running test.
  float (*read)(testkit::Harness& h);
  int direction;  // +1 up, -1 down
  const char* first = nullptr;
};

// A missing node reads as -1, below zero opacity, so a node that appears during the drag counts as
// a rise and one that is removed counts as a fall.
float opacityOf(testkit::Harness& h, const char* name) {
  const eng::Node* n = h.node(name);
  return n ? n->opacity() : -1;
}
// Missing and hidden both read as 0, so it makes no difference whether the scene creates the node
// or just reveals it.
float shownOf(testkit::Harness& h, const char* name) {
  const eng::Node* n = h.node(name);
  return n && n->isVisible() ? 1 : 0;
}

const std::map<std::string, SpaEffect>& spaEffects() {
  static const std::map<std::string, SpaEffect> effects = {
      {"soapDown", {[](testkit::Harness& h) { return opacityOf(h, "soapMask"); }, +1}},
      {"lotion1", {[](testkit::Harness& h) { return opacityOf(h, "lotionMask1"); }, +1}},
      {"lotion2", {[](testkit::Harness& h) { return opacityOf(h, "lotionMask2"); }, +1}},
      {"lotion3", {[](testkit::Harness& h) { return opacityOf(h, "lotionMask3"); }, +1}},
      {"shower1", {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, +1}},
      {"shower2", {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, +1}},
      {"shower3", {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, +1}},
      {"shower4", {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, +1}},
      {"towel1",
       {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, -1, "shower1"}},
      {"towel2",
       {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, -1, "shower2"}},
      {"towel3",
       {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, -1, "shower3"}},
      {"towel4",
       {[](testkit::Harness& h) { return opacityOf(h, "waterDrops[0]"); }, -1, "shower4"}},
      {"twizzer",
       {[](testkit::Harness& h) {
          // The heights of all eight cuts are summed, so pulling down any one of them lowers the
          // reading.
          float y = 0;
          for (int n = 0; n < 8; ++n)
            y += h.node("cuts[" + std::to_string(n) + "]")->position().y;
          return y;
        },
        -1}},
      {"pimpleRemoverOnDesk",
       {[](testkit::Harness& h) { return h.node("magnifyer") ? 1.0f : 0.0f; }, +1}},
      {"cuke1", {[](testkit::Harness& h) { return shownOf(h, "cukeTake1"); }, +1}},
      {"cuke2", {[](testkit::Harness& h) { return shownOf(h, "cukeTake2"); }, +1}},
      {"steamer", {[](testkit::Harness& h) { return opacityOf(h, "dirtyFace2"); }, -1}},
      {"darkspotDesk1", {[](testkit::Harness& h) { return shownOf(h, "eyePouch1"); }, +1}},
      {"darkspotDesk2", {[](testkit::Harness& h) { return shownOf(h, "eyePouch2"); }, +1}},
      {"powderBrush",
       {[](testkit::Harness& h) { return opacityOf(h, "acneShadows[1]"); }, -1,
        "pimpleRemoverOnDesk"}},
  };
  return effects;
}

TEST_F(ActivityMapTest, SpaPagesHoldTheirItems) {
  map = game::SpaScene::activityMap();
  EXPECT_EQ(map.firstPage, 1);
  EXPECT_EQ(map.pages.size(), 7u);
  enter(game::SpaScene::createScene());
  checkPages();
}

TEST_F(ActivityMapTest, SpaToolsRestAndWorkWhereTheMapSays) {
  map = game::SpaScene::activityMap();
  // Equal sizes, together with the lookup of each tool below, keep the table and the map in step
  // when a tool is added to either.
  ASSERT_EQ(map.tools.size(), spaEffects().size());
  auto find = [&](const std::string& name) -> const game::ToolMap* {
    for (const game::ToolMap& t : map.tools)
      if (t.node == name) return &t;
    return nullptr;
  };
  // Since toPage cannot go back, a tool that has to be used first must lie on the same page as the
  // main tool or an earlier one.
  auto use = [&](const game::ToolMap& tool) {
    toPage(tool.page);
    EXPECT_EQ(node(tool.node)->position(), tool.rest) << tool.node << " rests elsewhere";
    h.drag(tool.rest.x, tool.rest.y, tool.work.x, tool.work.y, 40);
  };
  for (const game::ToolMap& tool : map.tools) {
    SCOPED_TRACE(tool.node);
    auto effect = spaEffects().find(tool.node);
    ASSERT_NE(effect, spaEffects().end());
    EXPECT_EQ(tool.use, game::ToolMap::Use::Drag);
    // A new scene for each tool clears the effects of the one before and returns to page 1.
    enter(game::SpaScene::createScene());
    if (const char* first = effect->second.first) {
      // A towel needs wet skin: shower1 first raises the opacity of waterDrops[0], which towel1
      // must then lower.
      use(*find(first));
      h.wait(3.5f);  // past any show the first tool starts
    }
    // The page is turned before the first reading, so that the reading spans the drag alone; the
    // toPage inside use() then has nothing left to do.
    toPage(tool.page);
    const float before = effect->second.read(h);
    use(tool);
    // Changes that go on after the drag ends are given time to show in the second reading.
    h.wait(1.5f);
    const float after = effect->second.read(h);
    // Both comparisons are strict, so a drag that changes nothing fails in either direction; cuke1
    // passes by going from 0 to 1.
    if (effect->second.direction > 0)
      EXPECT_GT(after, before);
    else
      EXPECT_LT(after, before);
  }
}

}  // namespace
