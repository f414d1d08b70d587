// What the spa's tests share: a harness already in the spa scene, and fingers that aim at the
// scene's nodes by their boxes, so that the tests hold whatever the pictures' sizes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "src/base/navigation.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

namespace spatest {

using game::SpaScene;

inline eng::Vec2 centre(const eng::Node* node) {
  const eng::Rect box = node->box();
  return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// Equal within what float arithmetic on design points leaves.
inline bool near(eng::Vec2 a, eng::Vec2 b) {
  return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
}

class SpaFixture : public ::testing::Test {
 protected:
  explicit SpaFixture(eng::Size surface = {768, 1024}) : h(surface) {}

  void SetUp() override {
    spa = enter();
    ASSERT_NE(spa, nullptr);
  }

  // A fresh spa scene, its opening slides over and no event recorded yet.
  SpaScene* enter() {
    game::goTo(SpaScene::createScene());
    h.settle();
    h.wait(0.6f);
    h.clearEvents();
    return h.screen<SpaScene>();
  }

  void down(eng::Vec2 p, int id = 0) { h.down(p.x, p.y, id); }
  void move(eng::Vec2 p, int id = 0) { h.move(p.x, p.y, id); }
  void up(eng::Vec2 p, int id = 0) { h.up(p.x, p.y, id); }
  void moves(eng::Vec2 p, int n, int id = 0) {
    for (int i = 0; i < n; ++i)
      move(p, id);
  }
  void tap(const eng::Node* node) {
    const eng::Vec2 c = centre(node);
    h.tap(c.x, c.y);
  }

  // Pages with the arrows until `page` shows, then lets the slides end.
  void toPage(int page) {
    while (spa->pageCounter + 1 < page)
      tap(spa->pageNextBtn);
    while (spa->pageCounter + 1 > page)
      tap(spa->pagePrevBtn);
    h.wait(0.6f);
  }

  // Rubs the layer of washing page `page` to full and one move more, then lets go.
  void applyLayer(int page) {
    toPage(page);
    static constexpr eng::Sprite* SpaScene::*kPick[] = {&SpaScene::soapDown, &SpaScene::lotion1,
                                                        &SpaScene::lotion2, &SpaScene::lotion3};
    static constexpr eng::Sprite* SpaScene::*kLayer[] = {
        &SpaScene::soapMask, &SpaScene::lotionMask1, &SpaScene::lotionMask2,
        &SpaScene::lotionMask3};
    down(centre(spa->*kPick[page - 1]));
    moves(centre(spa->*kLayer[page - 1]), 86);
    up(centre(spa->*kLayer[page - 1]));
    h.wait(0.4f);
  }

  // The point at which a touch puts a probe's centre on `target` (probe offset in design units).
  eng::Vec2 aimProbe(eng::Vec2 target, eng::Vec2 probeOffset) const {
    return {target.x - spa->scaleX * probeOffset.x, target.y - spa->scaleY * probeOffset.y};
  }

  // Children of the scene's layer called `name`.
  int countNamed(std::string_view name) const {
    int n = 0;
    for (std::size_t i = 0; i < spa->childCount(); ++i)
      if (spa->childAt(i)->name() == name) ++n;
    return n;
  }

  int countLogs(std::string_view prefix) const {
    int n = 0;
    for (const std::string& line : h.logs())
      if (line.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  int countEffects(std::string_view file) const {
    int n = 0;
    for (const std::string& f : h.effects())
      if (f == file) ++n;
    return n;
  }

  testkit::Harness h;
  SpaScene* spa = nullptr;
};

}  // namespace spatest
