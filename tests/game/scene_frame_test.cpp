// The settings menu, the music switch and the ways out of an activity, exercised in the wardrobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"

namespace {

using game::DressUpScene;

// One settings item: its node name, its menu tag, and where it rests, relative to its parent, once
// the column is open.
struct ColumnItem {
  const char* name;
  int tag;
  eng::Vec2 openOffset;
};

// Top to bottom as seen when open, 120 apart: 180, 60, -60. A scene with a next item puts that one
// a further step down, at -180.
const ColumnItem kColumn[] = {
    {"homeButton", 1002, {-310, 180}},
    {"musicButton", 1003, {-310, 60}},
    {"refreshButton", 1004, {-310, -60}},
};
// All the items share this one place when folded, 120 above the open home item, so in a folded
// column only the tag and the name tell them apart.
const eng::Vec2 kFolded{-310, 300};

// gtest builds a new fixture for each test, so each starts with its own harness; the helpers below
// read what that harness has recorded.
class SceneFrameTest : public ::testing::Test {
 protected:
  // Checks with EXPECT, not ASSERT, because a fatal assertion can only stand in a function that
  // returns void.
  DressUpScene* enter() {
    h.enter(DressUpScene::createScene());
    DressUpScene* scene = h.screen<DressUpScene>();
    EXPECT_NE(scene, nullptr);
    return scene;
  }

  // Looks the node up anew on each call, so it stays right after a scene is rebuilt. It gives null
  // both for a missing node and for one that is no MenuButton; the last test uses that null to
  // show a scene has no next item.
  eng::MenuButton* item(std::string_view name) const {
    return dynamic_cast<eng::MenuButton*>(h.node(name));
  }

  // Every column item enabled (or not) and at `where`: its open offset, or the folded place.
  void expectColumn(bool enabled, bool open) const {
    for (const ColumnItem& c : kColumn) {
      SCOPED_TRACE(c.name);
      eng::MenuButton* it = item(c.name);
      // Leaves only this helper, not the calling test, which goes on after the failure is
      // recorded.
      ASSERT_NE(it, nullptr);
      EXPECT_EQ(it->isEnabled(), enabled);
      eng::Vec2 at = open ? c.openOffset : kFolded;
      EXPECT_FLOAT_EQ(it->position().x, at.x);
      EXPECT_FLOAT_EQ(it->position().y, at.y);
    }
  }

  // Matches a whole log line, so "tag=1" is not satisfied by "tag=10"; use logsStartingWith for a
  // part of a line.
  bool logged(std::string_view line) const {
    auto logs = h.logs();
    return std::find(logs.begin(), logs.end(), line) != logs.end();
  }

  int logsStartingWith(std::string_view prefix) const {
    auto logs = h.logs();
    // rfind with start 0 can match only at the very front, which makes it a prefix test.
    return static_cast<int>(std::count_if(
        logs.begin(), logs.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  // Keeps each volume set, in order, so comparing with a one-element list checks the value and
  // also that it was set just once.
  std::vector<float> effectsVolumes() const {
    std::vector<float> volumes;
    for (const auto& e : h.events())
      if (e.type == eng::headless::Event::Type::Sound && e.name == "effectsVolume")
        volumes.push_back(e.value);
    return volumes;
  }

  bool soundOp(std::string_view op) const {
    auto ops = h.soundOps();
    return std::find(ops.begin(), ops.end(), op) != ops.end();
  }

  testkit::Harness h;
};

TEST_F(SceneFrameTest, TheColumnIsBuiltOpenAndSlidesUpUnderTheGearDisabled) {
  // Inspects a scene that was built but never entered, so no action has moved anything yet: the
  // items still stand at their open offsets.
  std::unique_ptr<eng::Scene> built = DressUpScene::createScene();
  ASSERT_EQ(built->childCount(), 1u);
  auto* fresh = dynamic_cast<DressUpScene*>(built->childAt(0));
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->settingsOpen);
  EXPECT_EQ(fresh->nextButton, nullptr);
  EXPECT_EQ(fresh->findByName("nextButton"), nullptr);
  ASSERT_NE(fresh->hudMenu, nullptr);
  EXPECT_EQ(fresh->hudMenu->depth(), 1000);
  // Menu order: refresh, music, home, then the gear over them all.
  const std::vector<std::string> order = {"refreshButton", "musicButton", "homeButton",
                                          "settingsButton"};
  ASSERT_EQ(fresh->hudMenu->childCount(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(fresh->hudMenu->childAt(i)->name(), order[i]);
  EXPECT_EQ(fresh->settingsButton->tag(), 1001);
  EXPECT_TRUE(fresh->settingsButton->isEnabled());
  for (const ColumnItem& c : kColumn) {
    SCOPED_TRACE(c.name);
    auto* it = dynamic_cast<eng::MenuButton*>(fresh->hudMenu->findByName(c.name));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->tag(), c.tag);
    EXPECT_FALSE(it->isEnabled());
    EXPECT_FLOAT_EQ(it->position().x, c.openOffset.x);
    EXPECT_FLOAT_EQ(it->position().y, c.openOffset.y);
    // The slide up is already queued on each item, although its position has not changed.
    EXPECT_GE(it->actionCount(), 1u);
  }
  // Frees the unentered scene before another is built; fresh and the items found through it must
  // not be used from here on.
  built.reset();

  enter();
  expectColumn(false, false);
  EXPECT_EQ(item("musicButton")->normalPicture(), "music_on.png");
}

TEST_F(SceneFrameTest, TheGearTappedTwiceWithinHalfASecondFoldsAtOnce) {
  DressUpScene* scene = enter();
  h.tapNode("settingsButton");
  EXPECT_TRUE(logged("tag=1"));
  EXPECT_EQ(h.effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_TRUE(scene->settingsOpen);
  // Enabled at the tap, while still under the gear.
  for (const ColumnItem& c : kColumn)
    EXPECT_TRUE(item(c.name)->isEnabled()) << c.name;

  // Shorter than the half second of the test's name, so the second tap comes before the column has
  // had its time to settle.
  h.wait(0.2f);
  h.clearEvents();
  h.tapNode("settingsButton");
  EXPECT_TRUE(logged("tag=0"));
  EXPECT_EQ(h.effects(), std::vector<std::string>{"Button.mp3"});
  EXPECT_FALSE(scene->settingsOpen);
  for (const ColumnItem& c : kColumn)
    EXPECT_FALSE(item(c.name)->isEnabled()) << c.name;

  // A little over half a second, as in the other tests, for the items to come to rest before
  // positions are compared.
  h.wait(0.6f);
  expectColumn(false, false);
}

TEST_F(SceneFrameTest, ATouchElsewhereFoldsTheOpenColumnSilentlyAndStillCounts) {
  DressUpScene* scene = enter();
  h.tapNode("settingsButton");
  h.wait(0.6f);
  expectColumn(true, true);

  h.clearEvents();
  h.tapNode("dressButton");
  EXPECT_FALSE(scene->settingsOpen);
  for (const ColumnItem& c : kColumn)
    EXPECT_FALSE(item(c.name)->isEnabled()) << c.name;
  // The same touch that folded the column also reached the dress button. The single effect is that
  // button's, and the absence of a "tag=" line shows the gear's own handler did not run.
  EXPECT_EQ(scene->sareeIndex, 1);
  EXPECT_EQ(h.effects(), std::vector<std::string>{"MakeUp_Items.mp3"});
  EXPECT_EQ(logsStartingWith("tag="), 0);
  EXPECT_EQ(logsStartingWith("X==>"), 1);

  h.tapNode("settingsButton");
  h.wait(0.6f);
  h.clearEvents();
  // Nothing here answers with a sound, so an empty effects list shows that the folding itself is
  // silent.
  h.tap(300, 950);
  EXPECT_FALSE(scene->settingsOpen);
  EXPECT_TRUE(h.effects().empty());
  EXPECT_EQ(logsStartingWith("tag="), 0);
  h.wait(0.6f);
  expectColumn(false, false);
}

TEST_F(SceneFrameTest, SoundOffTapsOnceThenSilencesAndTheNextSceneStartsSilent) {
  DressUpScene* scene = enter();
  h.tapNode("settingsButton");
  h.wait(0.6f);
  h.clearEvents();

  h.tapNode("musicButton");
  EXPECT_EQ(MUSIC, 0);
  // The tap that turns the music off is still heard, while the one that turns it on again, below,
  // makes no sound.
  EXPECT_EQ(h.effects(), std::vector<std::string>{"Tap_Sound.mp3"});
  EXPECT_EQ(scene->musicButton->normalPicture(), "music_off.png");
  EXPECT_EQ(scene->musicButton->pressedPicture(), "music_on.png");
  EXPECT_TRUE(soundOp("pauseMusic"));
  EXPECT_EQ(effectsVolumes(), std::vector<float>{0.0f});
  // Paused, never stopped or restarted.
  EXPECT_FALSE(soundOp("music"));
  EXPECT_FALSE(soundOp("stop"));

  h.clearEvents();
  h.tapNode("musicButton");
  EXPECT_EQ(MUSIC, 1);
  EXPECT_TRUE(h.effects().empty());
  EXPECT_EQ(scene->musicButton->normalPicture(), "music_on.png");
  EXPECT_TRUE(soundOp("resumeMusic"));
  EXPECT_EQ(effectsVolumes(), std::vector<float>{5.0f});

  // The third tap after a single opening: the music button leaves the column open, or it would be
  // disabled by now. The sound has to be off before leaving, since the rest checks that MUSIC
  // carries over.
  h.tapNode("musicButton");
  ASSERT_EQ(MUSIC, 0);
  h.back();
  h.settle();
  ASSERT_EQ(h.screenName(), "Level_Screen");
  // Drops the first wardrobe's sound events, so the checks below see only what the new scene does
  // on its own.
  h.clearEvents();
  h.tapNode("dressupButton");
  h.settle();
  // The earlier pointer belonged to the wardrobe that was left; fetch the new one.
  scene = h.screen<DressUpScene>();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->musicButton->normalPicture(), "music_off.png");
  EXPECT_TRUE(soundOp("pauseMusic"));
  EXPECT_FALSE(soundOp("resumeMusic"));
  EXPECT_EQ(effectsVolumes(), std::vector<float>{0.0f});
  EXPECT_TRUE(h.effects().empty());
}

TEST_F(SceneFrameTest, BackGoesToTheActivitySelectWithoutASoundOpenOrNot) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "column open" : "column folded");
    enter();
    // No wait here, so back is pressed while the column is still on its way out. Clearing the
    // events next removes the gear's own sound from the count.
    if (open) h.tapNode("settingsButton");
    h.clearEvents();
    h.back();
    h.settle();
    EXPECT_EQ(h.screenName(), "Level_Screen");
    EXPECT_EQ(h.screens(), std::vector<std::string>{"Level_Screen"});
    EXPECT_TRUE(h.effects().empty());
  }
}

TEST_F(SceneFrameTest, HomeAndRefreshTapAndLeave) {
  struct Way {
    const char* item;
    const char* screen;
  };
  for (Way way : {Way{"homeButton", "HelloWorld"}, Way{"refreshButton", "DressUpScene"}}) {
    SCOPED_TRACE(way.item);
    enter();
    h.tapNode("settingsButton");
    // Lets the items slide out from under the gear, which comes after them in the menu and so lies
    // on top.
    h.wait(0.6f);
    h.clearEvents();
    h.tapNode(way.item);
    EXPECT_EQ(h.effects(), std::vector<std::string>{"Tap_Sound.mp3"});
    h.settle();
    // One entry means the way led straight there. For refresh the name is that of the screen being
    // left, so the entry itself is the proof that a new wardrobe was entered.
    EXPECT_EQ(h.screens(), std::vector<std::string>{way.screen});
  }
  // The rebuilt wardrobe opens folded like any new one.
  DressUpScene* scene = h.screen<DressUpScene>();
  // Refresh is the last of the two ways, so the screen now showing is the rebuilt wardrobe;
  // reordering them would break this.
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->settingsOpen);
  h.wait(0.6f);
  expectColumn(false, false);
}

// What differs between the three scenes: the gear's sound and log value, and the next item.
TEST_F(SceneFrameTest, EachSceneHasItsOwnGearAndNextItem) {
  struct Case {
    const char* screen;
    std::unique_ptr<eng::Scene> (*create)();
    const char* gearSound;
    const char* openingLog;  // the spa logs its layer's tag, which nothing sets
    int nextTag;             // 0: no next item
  };
  const Case cases[] = {
      {"SpaScene", &game::SpaScene::createScene, "Tap_Sound.mp3", "tag=-1", 1005},
      {"MakeUpScene", &game::MakeUpScene::createScene, "Button.mp3", "tag=1", 1006},
      {"DressUpScene", &DressUpScene::createScene, "Button.mp3", "tag=1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    game::goTo(c.create());
    h.settle();
    h.wait(0.6f);
    ASSERT_EQ(h.screenName(), c.screen);
    h.clearEvents();
    h.tapNode("settingsButton");
    EXPECT_EQ(h.effects(), std::vector<std::string>{c.gearSound});
    // Compares the whole log, so opening the column must write this line and nothing else.
    EXPECT_EQ(h.logs(), std::vector<std::string>{c.openingLog});
    eng::MenuButton* next = item("nextButton");
    if (c.nextTag == 0) {
      EXPECT_EQ(next, nullptr);
      continue;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->tag(), c.nextTag);
    EXPECT_TRUE(next->isEnabled());
    h.wait(0.6f);
    EXPECT_FLOAT_EQ(next->position().x, -310);
    // One step of 120 below the open refresh item at -60.
    EXPECT_FLOAT_EQ(next->position().y, -180);
    h.clearEvents();
    h.tapNode("nextButton");
    EXPECT_EQ(h.effects(), std::vector<std::string>{"Tap_Sound.mp3"});
    h.settle();
    EXPECT_EQ(h.screenName(), "Level_Screen");
  }
}

}  // namespace
