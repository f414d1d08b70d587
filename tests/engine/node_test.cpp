// The node tree: transforms and bounding boxes, z-order ties, drawing order, names.
#include "engine/core/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "engine_fixture.h"

namespace {

// Compares the lower corner and the size within a thousandth, because a rotated box comes out of
// float trigonometry and is rarely exact.
void expectRect(const eng::Rect& r, eng::Rect expected) {
  EXPECT_NEAR(r.minX(), expected.minX(), 1e-3);
  EXPECT_NEAR(r.minY(), expected.minY(), 1e-3);
  EXPECT_NEAR(r.size.width, expected.size.width, 1e-3);
  EXPECT_NEAR(r.size.height, expected.size.height, 1e-3);
}

TEST(NodeGeometry, BoundingBoxFollowsAnchorPerAxisScaleAndClockwiseRotation) {
  // 100 x 50 content, anchored a quarter across and half up, scaled 2 x 3, at (200, 300).
  struct Case {
    float rotation;
    eng::Rect box;
  };
  // Unrotated, the anchor sits 25 in from the left of 100, so at scale 2 the box reaches 50 left
  // and 150 right of x 200, and at scale 3 it reaches 75 either way of y 300: from (150, 225), 200
  // x 150. The off-centre anchor makes the 90 and 180 degree boxes land elsewhere.
  const Case cases[] = {
      {0, {{150, 225}, {200, 150}}},
      // Clockwise: the content's +x side turns downwards.
      {90, {{125, 150}, {150, 200}}},
      {180, {{50, 225}, {200, 150}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    eng::Node node;
    node.setSize({100, 50});
    node.setAnchor({0.25f, 0.5f});
    node.setScale(2, 3);
    node.setPosition(200, 300);
    node.setRotation(c.rotation);
    expectRect(node.box(), c.box);
  }
  eng::Node turned;
  turned.setSize({100, 50});
  turned.setAnchor({0.25f, 0.5f});
  turned.setScale(2, 3);
  turned.setPosition(200, 300);
  turned.setRotation(90);
  // The middle of the right edge is 75 from the anchor, 150 once scaled. A clockwise quarter turn
  // puts it straight below the position, at 300 - 150.
  eng::Vec2 rightEdge = turned.parentTransform().apply({100, 25});
  EXPECT_NEAR(rightEdge.x, 200, 1e-3);
  EXPECT_NEAR(rightEdge.y, 150, 1e-3);
}

TEST(NodeGeometry, PointsConvertThroughTheParentChain) {
  eng::Node root;
  auto* parent = root.add(std::make_unique<eng::Node>());
  parent->setPosition(100, 50);
  parent->setScale(2);
  auto* child = parent->add(std::make_unique<eng::Node>());
  child->setPosition(10, 10);
  child->setRotation(30);
  eng::Vec2 world = child->localToWorld({4, 7});
  eng::Vec2 back = child->worldToLocal(world);
  EXPECT_NEAR(back.x, 4, 1e-4);
  EXPECT_NEAR(back.y, 7, 1e-4);
  // The parent has no rotation, so exact comparison works here: (120, 70) less (100, 50) is (20,
  // 20), halved by the scale to (10, 10).
  EXPECT_EQ(parent->localToWorld({0, 0}), (eng::Vec2{100, 50}));
  EXPECT_EQ(parent->worldToLocal({120, 70}), (eng::Vec2{10, 10}));
}

// Joins the children's names in their stored order, so one-letter names make the whole order
// readable as a single word.
std::string order(const eng::Node& parent) {
  std::string names;
  for (std::size_t i = 0; i < parent.childCount(); ++i)
    names += parent.childAt(i)->name();
  return names;
}

// The parent takes ownership; the returned pointer is only borrowed and lasts as long as the
// parent keeps the child.
eng::Node* named(eng::Node& parent, const char* name, int z) {
  auto child = std::make_unique<eng::Node>();
  child->setName(name);
  return parent.add(std::move(child), z);
}

TEST(NodeTree, ChildrenSortByZThenArrivalAndAReorderedNodeArrivesAnew) {
  eng::Node parent;
  eng::Node* a = named(parent, "a", 0);
  eng::Node* b = named(parent, "b", 1);
  eng::Node* c = named(parent, "c", 0);
  named(parent, "d", -1);
  EXPECT_EQ(order(parent), "dacb");
  // c joins b at depth 1 and goes behind it as the later arrival; a then does the same behind c.
  c->setDepth(1);
  EXPECT_EQ(order(parent), "dabc");
  a->setDepth(1);
  EXPECT_EQ(order(parent), "dbca");
  // Asking for the z-order a node already has moves nothing.
  b->setDepth(1);
  EXPECT_EQ(order(parent), "dbca");
}

TEST(NodeTree, FindsNamesAndClampsOpacity) {
  eng::Node root;
  root.setName("root");
  eng::Node* mid = named(root, "mid", 0);
  eng::Node* leaf = named(*mid, "cuts[3]", 0);
  // The search starts with the node itself and goes below direct children; brackets in a name are
  // matched as plain characters.
  EXPECT_EQ(root.findByName("root"), &root);
  EXPECT_EQ(root.findByName("cuts[3]"), leaf);
  EXPECT_EQ(root.findByName("cuts[4]"), nullptr);
  leaf->setOpacity(300);
  EXPECT_EQ(leaf->opacity(), 255);
  leaf->setOpacity(-5);
  EXPECT_EQ(leaf->opacity(), 0);
}

using NodeDrawing = enginetest::StageTest;

TEST_F(NodeDrawing, NegativeZDrawsBelowItsParentHiddenSubtreesNotAtAllAndOpacityIsOwn) {
  eng::Layer* layer = runLayer();
  auto* parent = layer->add(std::make_unique<eng::Sprite>("parent.png"));
  parent->setOpacity(100);
  parent->add(std::make_unique<eng::Sprite>("above.png"), 1);
  parent->add(std::make_unique<eng::Sprite>("below.png"), -1);
  auto* hidden = layer->add(std::make_unique<eng::Sprite>("hidden.png"));
  hidden->add(std::make_unique<eng::Sprite>("under_hidden.png"));
  hidden->setVisible(false);

  eng::DrawList list;
  stage().collectDrawList(list);
  std::vector<std::string> drawn;
  for (const eng::DrawQuad& q : list)
    drawn.push_back(q.texture->name());
  // Drawing order differs from the order of adding: the child at -1 comes before its parent. The
  // indices used below rely on this order.
  EXPECT_EQ(drawn, (std::vector<std::string>{"below.png", "parent.png", "above.png"}));
  EXPECT_EQ(list[1].color.a, 100);
  // The child keeps full alpha although its parent is at 100, so opacity is not multiplied down
  // the tree.
  EXPECT_EQ(list[2].color.a, 255);
}

TEST_F(NodeDrawing, ASpriteQuadCoversItsPictureAroundItsPosition) {
  eng::Layer* layer = runLayer();
  auto* sprite = layer->add(std::make_unique<eng::Sprite>("missing.png"));  // 64 x 64 placeholder
  sprite->setPosition(100, 200);
  sprite->setScale(0.5f, 2);
  sprite->setColor({10, 20, 30});
  eng::DrawList list;
  stage().collectDrawList(list);
  ASSERT_EQ(list.size(), 1u);
  // 64 x 64 scaled by 0.5 and 2 is 32 x 128, centred on (100, 200): 16 to each side and 64 up and
  // down. Corners 0 and 2 are diagonally opposite.
  EXPECT_EQ(list[0].corners[0], (eng::Vec2{84, 136}));
  EXPECT_EQ(list[0].corners[2], (eng::Vec2{116, 264}));
  EXPECT_EQ(list[0].color, (eng::Color4{10, 20, 30, 255}));
}

}  // namespace
