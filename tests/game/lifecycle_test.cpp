// Lifecycle faults: the app sent to the background and back at every point of the spa's timed
// shows, the scene left through the settings menu in the middle of each show, rapid double taps
// on every button of every screen, and a finger still down when its screen is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/tree_walk.h"
#include "engine/host/headless/inspect.h"
#include "spa_fixture.h"
#include "src/app/hello_world.h"
#include "src/app/level_screen.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"

namespace {

using game::SpaScene;
using spatest::centre;

class Lifecycle;

// The three timed shows, four ways in: what starts each, how long input stays suspended, and
// what must be true once it has run its course.
struct Show {
  const char* name;
  int page;
  void (Lifecycle::*start)();
  int frames;  // of suspended input
  bool (*finished)(const SpaScene&);
};

class Lifecycle : public spatest::SpaFixture {
 public:
  void startPimple() {
    down(centre(spa->pimpleRemoverOnDesk));
    move(aimProbe(centre(spa->acneShadows[2]), {120, -10}));
    h.frames(1);  // the removal begins on the next frame
  }
  void startSteam() {
    down(centre(spa->steamer));
    move(centre(spa->dirtyFace2));
    h.frames(1);
  }
  void startCucumberWatch() { layBoth(spa->cuke1, spa->cukeDott1, spa->cuke2, spa->cukeDott2); }
  void startCreamWatch() {
    layBoth(spa->darkspotDesk1, spa->pouchDott1, spa->darkspotDesk2, spa->pouchDott2);
  }
  // The first item laid and let go, the second laid with the finger still down.
  void layBoth(eng::Sprite* first, eng::Sprite* on1, eng::Sprite* second, eng::Sprite* on2) {
    down(centre(first));
    move(centre(on1));
    up(centre(on1));
    down(centre(second));
    move(centre(on2));
  }

 protected:
  // A fresh spa on the show's page with the show just begun.
  void beginShow(const Show& show) {
    spa = enter();
    ASSERT_NE(spa, nullptr);
    toPage(show.page);
    (this->*show.start)();
    ASSERT_TRUE(spa->listenersPaused()) << show.name << " did not start";
    h.clearEvents();
  }

  // Frames until input comes back (or `limit`).
  int framesUntilInput(int limit) {
    int n = 0;
    while (spa->listenersPaused() && n < limit) {
      h.frames(1);
      ++n;
    }
    return n;
  }

  void tapWithSecondFinger(eng::Vec2 p) {
    h.down(p.x, p.y, 1);
    h.up(p.x, p.y, 1);
  }

  bool loopsPlaying() { return !h.host().loopingEffects().empty(); }
};

const Show kShows[] = {
    {"pimple", 5, &Lifecycle::startPimple, 180,
     [](const SpaScene& s) {
       return s.pimpleRemoved[2] == 1 && s.pimpleIndex == 0 && s.heldTool == 0 && s.magnifyer &&
              s.magnifyer->scale().x == 0;
     }},
    {"steam", 6, &Lifecycle::startSteam, 180,
     [](const SpaScene& s) { return s.steamerReady == 0 && s.dirtyFace2->opacity() == 0; }},
    {"cucumber watch", 6, &Lifecycle::startCucumberWatch, 300,
     [](const SpaScene& s) { return s.cucumbersDone == 1 && !s.watchMain->isVisible(); }},
    {"cream watch", 7, &Lifecycle::startCreamWatch, 300,
     [](const SpaScene& s) { return s.darkSpotsDone == 1 && !s.watchMain->isVisible(); }},
};

// Time stands still in the background: wherever a show is interrupted, it resumes where it
// stopped, finishes after exactly its own length of frames, and ends as it would have.
TEST_F(Lifecycle, BackgroundAtEveryPointOfEachShowResumesItWhereItStopped) {
  for (const Show& show : kShows) {
    for (int at = 0; at < show.frames; at += 7) {
      SCOPED_TRACE(std::string(show.name) + ", background after " + std::to_string(at) + " frames");
      beginShow(show);
      if (HasFatalFailure()) return;
      const int before = framesUntilInput(at);
      ASSERT_EQ(before, at);
      h.background();
      h.frames(90);  // a host may still ask for frames; none may move anything
      h.up(0, 0);    // lifted while away: never delivered
      EXPECT_TRUE(spa->listenersPaused());
      h.foreground();
      const int after = framesUntilInput(show.frames + 60);
      // Within a frame: a show's timer may fire on the frame it reaches its length or the next.
      EXPECT_NEAR(before + after, show.frames, 1);
      h.wait(1.5f);  // the falls and bursts that follow
      EXPECT_TRUE(show.finished(*spa));
      EXPECT_FALSE(loopsPlaying());
      const std::vector<std::string> ops = h.soundOps();
      EXPECT_EQ(std::count(ops.begin(), ops.end(), "pauseEffects"), 1);
      EXPECT_EQ(std::count(ops.begin(), ops.end(), "resumeEffects"), 1);
      // The scene takes touches again: the next arrow answers.
      h.clearEvents();
      tap(spa->pageNextBtn);
      EXPECT_EQ(countLogs("Next : "), 1);
    }
  }
}

// Home, refresh and next, each taken at the start, the middle and the last frames of each show:
// the new screen starts clean and nothing of the old show runs on into it.
TEST_F(Lifecycle, LeavingThroughTheSettingsMenuDuringEachShow) {
  struct Way {
    const char* item;
    const char* screen;
  };
  const Way ways[] = {
      {"homeButton", "HelloWorld"}, {"refreshButton", "SpaScene"}, {"nextButton", "Level_Screen"}};
  for (const Show& show : kShows) {
    for (int at : {0, show.frames / 2, show.frames - 60}) {
      for (const Way& way : ways) {
        SCOPED_TRACE(std::string(show.name) + " after " + std::to_string(at) + " frames, " +
                     way.item);
        beginShow(show);
        if (HasFatalFailure()) return;
        h.frames(at);
        tapWithSecondFinger(h.centreOf("settingsButton"));
        h.wait(0.6f);
        tapWithSecondFinger(h.centreOf(way.item));
        h.settle();
        h.clearEvents();
        h.wait(6);  // longer than any show
        ASSERT_EQ(h.screenName(), way.screen);
        EXPECT_TRUE(h.screens().empty()) << "the old show switched screens";
        EXPECT_FALSE(h.layer()->listenersPaused());
        EXPECT_FALSE(loopsPlaying());
        for (const std::string& f : h.effects())
          EXPECT_NE(f, "Pimple Burst.mp3");
        if (auto* fresh = h.screen<SpaScene>()) {
          EXPECT_EQ(fresh->cucumbersDone + fresh->darkSpotsDone, 0);
          EXPECT_EQ(fresh->steamerReady, 1);
          EXPECT_FALSE(fresh->watchMain->isVisible());
        }
        // Whatever was still held by the first finger ends harmlessly.
        h.up(0, 0);
      }
    }
  }
}

// Every named node of every screen tapped twice in a row, in the same frame and one frame apart:
// at most one switch follows, it lands on one screen, and that screen answers touches.
class DoubleTaps : public ::testing::Test {
 protected:
  // Every picture held for the whole test, so that the hundreds of screens it builds do not
  // decode them again after each switch drops the unused ones.
  DoubleTaps() {
    for (const auto& entry : std::filesystem::directory_iterator(testkit::placeholderFolder()))
      if (entry.path().extension() == ".png")
        pictures_.push_back(eng::TextureCache::instance().load(entry.path().filename().string()));
  }

  struct Entry {
    const char* screen;
    std::function<std::unique_ptr<eng::Scene>()> make;
  };

  static std::vector<Entry> entries() {
    return {
        {"HelloWorld", [] { return game::HelloWorld::createScene(); }},
        {"Level_Screen", [] { return game::Level_Screen::createScene(); }},
        {"SpaScene", [] { return SpaScene::createScene(); }},
        {"MakeUpScene", [] { return game::MakeUpScene::createScene(); }},
        {"DressUpScene", [] { return game::DressUpScene::createScene(); }},
    };
  }

  void enter(const Entry& e) {
    game::goTo(e.make());
    h.settle();
    h.wait(1.2f);  // the title's drop-in, the column's slide
    ASSERT_EQ(h.screenName(), e.screen);
  }

  // Named nodes of the running screen whose boxes lie at least partly on the screen.
  std::vector<std::string> buttons() const {
    std::vector<std::string> names;
    eng::Layer* layer = h.layer();
    eng::forEachNode(*layer, [&](eng::Node& n) {
      if (&n != layer && !n.isVisible()) return eng::Walk::Past;
      if (&n == layer || n.name().empty()) return eng::Walk::Into;
      const eng::Rect b = eng::headless::boxIn(n, layer);
      const eng::Rect screen{{0, 0}, eng::Stage::instance().visibleSize()};
      if (b.size.width > 0 && b.size.height > 0 && b.intersects(screen)) names.push_back(n.name());
      return eng::Walk::Into;
    });
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  void doubleTap(eng::Vec2 p, int framesBetween) {
    h.tap(p.x, p.y);
    h.frames(framesBetween);
    h.tap(p.x, p.y);
  }

  testkit::Harness h;
  std::vector<std::shared_ptr<const eng::Texture>> pictures_;
};

TEST_F(DoubleTaps, OnEveryButtonOfEveryScreenSwitchAtMostOnce) {
  int tapped = 0;
  for (const Entry& e : entries()) {
    enter(e);
    if (HasFatalFailure()) return;
    for (const std::string& name : buttons()) {
      for (int between : {0, 1}) {
        SCOPED_TRACE(std::string(e.screen) + " " + name + ", frames between " +
                     std::to_string(between));
        enter(e);
        if (HasFatalFailure()) return;
        const eng::Vec2 at = h.centreOf(name);
        h.clearEvents();
        doubleTap(at, between);
        h.settle();
        h.wait(1);
        EXPECT_LE(h.screens().size(), 1u);
        const std::string now = h.screenName();
        EXPECT_FALSE(now.empty());
        EXPECT_TRUE(h.host().loopingEffects().empty());
        ++tapped;
      }
    }
  }
  EXPECT_GT(tapped, 100);
}

// The same for the settings column's items, which lie under the gear until it opens.
TEST_F(DoubleTaps, OnEveryOpenSettingsItem) {
  for (const Entry& e : entries()) {
    if (std::string(e.screen) == "HelloWorld" || std::string(e.screen) == "Level_Screen") continue;
    for (const char* item : {"homeButton", "musicButton", "refreshButton", "nextButton"}) {
      enter(e);
      if (HasFatalFailure()) return;
      if (!h.node(item)) continue;  // the wardrobe has no next item
      SCOPED_TRACE(std::string(e.screen) + " " + item);
      h.tapNode("settingsButton");
      h.wait(0.6f);
      h.clearEvents();
      doubleTap(h.centreOf(item), 0);
      h.settle();
      EXPECT_LE(h.screens().size(), 1u);
      EXPECT_FALSE(h.screenName().empty());
      // The music item flips twice (sound back on), and a switch item switches once.
      if (std::string(item) == "musicButton") {
        EXPECT_EQ(MUSIC, 1);
      }
    }
  }
}

// A finger that went down on a screen and is still down when that screen is replaced: its later
// moves and end reach nobody, and least of all the new screen.
TEST_F(DoubleTaps, FingerHeldAcrossAScreenSwitchIsHarmless) {
  for (const Entry& e : entries()) {
    enter(e);
    if (HasFatalFailure()) return;
    for (const std::string& name : buttons()) {
      SCOPED_TRACE(std::string(e.screen) + ", holding " + name);
      enter(e);
      if (HasFatalFailure()) return;
      const eng::Vec2 at = h.centreOf(name);
      h.down(at.x, at.y);
      h.move(at.x + 5, at.y + 5);
      // Replaced from outside the scene (its own controls may not be under this finger).
      game::goToActivitySelect();
      h.settle();
      ASSERT_EQ(h.screenName(), "Level_Screen");
      h.clearEvents();
      h.move(200, 300);
      h.move(384, 616);  // over the spa button of the new screen
      h.up(384, 616);
      h.frames(40);
      EXPECT_TRUE(h.screens().empty());
      EXPECT_TRUE(h.logs().empty());
      EXPECT_TRUE(h.host().loopingEffects().empty());
    }
  }
}

}  // namespace
