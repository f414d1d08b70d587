// The spa's cucumbers, dark-spot creams and watch shows, and the steamer's one show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_fixture.h"

namespace {

using game::SpaScene;
using spatest::centre;
using spatest::near;

// The tests start on page 6 with an empty event record. Items are aimed at by their boxes, so the
// slides must have ended before the first touch; toPage() sees to that with its 0.6 s wait.
class SpaEyeCare : public spatest::SpaFixture {
 protected:
  void SetUp() override {
    // The base SetUp has to come first: toPage() reads `spa`, which is null until then.
    SpaFixture::SetUp();
    toPage(6);
    // Five taps on the next arrow lead from page 1 to page 6 and leave their logs and sounds
    // behind; they are dropped here so that a test counts what it causes itself.
    h.clearEvents();
  }

  // Picks `item` up and lays it on `target`; the finger stays down.
  void lay(eng::Sprite* item, eng::Sprite* target) {
    down(centre(item));
    move(centre(target));
  }
  // The lift frees finger 0 for the next item. The second item of a pair goes through lay() alone,
  // because its landing starts the watch show and the tests lift once the show is over.
  void layAndLift(eng::Sprite* item, eng::Sprite* target) {
    lay(item, target);
    up(centre(target));
  }
  // Finger 1 is used because finger 0 is still down after lay(). It reaches the settings menu even
  // while the scene's listeners are paused.
  void tapWithSecondFinger(eng::Vec2 p) {
    h.down(p.x, p.y, 1);
    h.up(p.x, p.y, 1);
  }
  // True needs the three sprites together, so a false result says no more than that one of them is
  // hidden.
  bool watchShown() const {
    return spa->watchMain->isVisible() && spa->watchSecond->isVisible() &&
           spa->watchCenter->isVisible();
  }
};

TEST_F(SpaEyeCare, CucumbersWatchFiveSecondsAndTheEyesOpenOneSecondLater) {
  layAndLift(spa->cuke1, spa->cukeDott1);
  EXPECT_TRUE(spa->cukeTake1->isVisible());
  EXPECT_EQ(spa->cukeDott1->opacity(), 0);
  // A laid slice goes back to the plate unseen.
  EXPECT_TRUE(near(spa->cuke1->position(), {180, 100}));
  // The slice is hidden by a zero width while its visible flag stays on, so isVisible() alone
  // cannot tell whether it is still on the plate.
  EXPECT_TRUE(spa->cuke1->isVisible());
  EXPECT_EQ(spa->cuke1->scale().x, 0);
  EXPECT_TRUE(spa->closeEyes->isVisible());
  EXPECT_FALSE(watchShown());

  // The finger stays down through the show. The tool is let go by the end of the show itself:
  // heldTool is 0 below, well before the lift is sent.
  lay(spa->cuke2, spa->cukeDott2);
  EXPECT_TRUE(watchShown());
  EXPECT_TRUE(spa->listenersPaused());
  h.wait(4.9f);
  EXPECT_TRUE(spa->listenersPaused());
  EXPECT_EQ(spa->cucumbersDone, 0);

  h.wait(0.15f);
  EXPECT_FALSE(spa->listenersPaused());
  EXPECT_FALSE(watchShown());
  EXPECT_EQ(spa->cucumbersDone, 1);
  EXPECT_EQ(spa->heldTool, 0);
  // One show is one full turn, and the angle is kept afterwards: the next show in the same scene
  // ends at 720.
  EXPECT_FLOAT_EQ(spa->watchSecond->rotation(), 360);
  // The 1000 points are taken off after scaling, so they are not multiplied by scaleY.
  EXPECT_TRUE(near(spa->cuke1->position(), {215 * spa->scaleX, 100 * spa->scaleY - 1000}));
  EXPECT_TRUE(near(spa->cuke2->position(), {245 * spa->scaleX, 80 * spa->scaleY - 1000}));
  h.wait(0.8f);
  EXPECT_TRUE(spa->closeEyes->isVisible());
  h.wait(0.3f);
  EXPECT_FALSE(spa->closeEyes->isVisible());
  EXPECT_TRUE(near(spa->cukeTake1->position(), {270.136f, -600}));
  EXPECT_TRUE(near(spa->cukeTake2->position(), {500.857f, -600}));
  up({0, 0});

  // Back on page 6 later: the plate and the steamer, no cucumbers.
  toPage(7);
  // Coming back slides the plate and steamer in again but does not give the slices their width
  // back, which is what keeps used cucumbers out of sight.
  toPage(6);
  EXPECT_EQ(spa->cuke1->scale().x, 0);
  EXPECT_EQ(spa->cuke2->scale().x, 0);
  EXPECT_TRUE(near(spa->cukeTray->position(), {230, 100}));
  EXPECT_TRUE(near(spa->steamer->position(), {565, 125}));
}

// A dropped slice returns to its place at full scale, unlike a laid one, so it can be picked up
// again. The eyes stay shut for the slice already laid, and one slice does not start the watch.
TEST_F(SpaEyeCare, OneSliceLaidAndTheOtherDroppedElsewhereKeepsTheEyesShut) {
  layAndLift(spa->cuke1, spa->cukeDott1);
  down(centre(spa->cuke2));
  ASSERT_EQ(spa->heldTool, 12);
  move({384, 300});
  up({384, 300});
  EXPECT_TRUE(near(spa->cuke2->position(), {280, 100}));
  EXPECT_TRUE(near(spa->cuke2->scale(), {spa->scaleX, spa->scaleY}));
  EXPECT_TRUE(spa->closeEyes->isVisible());
  EXPECT_FALSE(watchShown());
  EXPECT_FALSE(spa->listenersPaused());
}

// The creams follow the cucumbers' timing but count in darkSpotsDone, so either pair can be
// finished first and the other still gets its show.
TEST_F(SpaEyeCare, CreamsRunTheirOwnWatchAndTheRightDarkCircleDriftsLeft) {
  toPage(7);
  layAndLift(spa->darkspotDesk1, spa->pouchDott1);
  EXPECT_TRUE(spa->eyePouch1->isVisible());
  lay(spa->darkspotDesk2, spa->pouchDott2);
  EXPECT_TRUE(watchShown());
  h.wait(5.05f);
  EXPECT_EQ(spa->darkSpotsDone, 1);
  EXPECT_FALSE(spa->listenersPaused());

  const float rightStart = spa->darkspot2->position().x;
  // The right circle starts beyond x 495 and ends at 270.136, the same point as the left one. The
  // reading half a second later must lie between the two in x and already be lower in y, which a
  // jump at the end would not satisfy.
  EXPECT_GT(rightStart, 495);
  h.wait(0.5f);
  const eng::Vec2 halfway = spa->darkspot2->position();
  EXPECT_LT(halfway.x, rightStart);
  EXPECT_GT(halfway.x, 270.136f);
  EXPECT_LT(halfway.y, 534.962f);
  h.wait(0.6f);
  EXPECT_TRUE(near(spa->darkspot2->position(), {270.136f, -600}));
  EXPECT_TRUE(near(spa->darkspot1->position(), {270.136f, -600}));
  EXPECT_TRUE(near(spa->eyePouch1->position(), {270.136f, -600}));
  EXPECT_TRUE(near(spa->eyePouch2->position(), {500.857f, -600}));
  EXPECT_TRUE(near(spa->darkspotDesk1->position(), {215, 100 - 1000}));
  EXPECT_EQ(spa->darkspotDesk1->scale().x, 0);
  EXPECT_FALSE(spa->closeEyes->isVisible());
  up({0, 0});

  // The cucumbers after the creams: their own show, the hand turning once more.
  toPage(6);
  layAndLift(spa->cuke1, spa->cukeDott1);
  lay(spa->cuke2, spa->cukeDott2);
  EXPECT_TRUE(spa->listenersPaused());
  h.wait(5.05f);
  EXPECT_EQ(spa->cucumbersDone, 1);
  // The second show adds its turn to the first: 360 + 360 = 720.
  EXPECT_FLOAT_EQ(spa->watchSecond->rotation(), 720);
  up({0, 0});

  toPage(7);
  EXPECT_EQ(spa->darkspotDesk1->scale().x, 0);
  EXPECT_EQ(spa->darkspotDesk2->scale().x, 0);
}

// The scene is replaced while its show is running. The 6 s wait outlasts both the five-second
// watch and the opening of the eyes a second later, so a leftover step of the old show would have
// had time to reach the new scene.
TEST_F(SpaEyeCare, RefreshDuringTheWatchGivesAFreshSceneUntouchedByTheOldShow) {
  layAndLift(spa->cuke1, spa->cukeDott1);
  lay(spa->cuke2, spa->cukeDott2);
  ASSERT_TRUE(spa->listenersPaused());
  tapWithSecondFinger(h.centreOf("settingsButton"));
  h.wait(0.6f);
  tapWithSecondFinger(h.centreOf("refreshButton"));
  h.settle();
  SpaScene* fresh = h.screen<SpaScene>();
  ASSERT_NE(fresh, nullptr);
  // The fixture's helpers work through `spa`, so it has to follow the new scene before any of them
  // is used.
  spa = fresh;
  h.wait(6);
  EXPECT_FALSE(fresh->listenersPaused());
  EXPECT_EQ(fresh->cucumbersDone, 0);
  EXPECT_FALSE(fresh->watchMain->isVisible());
  EXPECT_FALSE(fresh->closeEyes->isVisible());
  EXPECT_FALSE(fresh->cukeTake1->isVisible());
  h.clearEvents();
  // A tap that gets through proves the new scene listens. It is logged once, as page index 1,
  // counted from zero.
  tap(fresh->pageNextBtn);
  EXPECT_EQ(countLogs("Next : 1"), 1);
}

// steamerReady starts at 1 and drops to 0 when the show begins. That flag, not the state of the
// face, is what the second pass checks: the steam appears again, but with no pause and no second
// steamStars.
TEST_F(SpaEyeCare, SteamingWorksOnce) {
  down(centre(spa->steamer));
  ASSERT_EQ(spa->heldTool, 13);
  EXPECT_EQ(spa->steamer->depth(), 500);
  const eng::Vec2 dirt = centre(spa->dirtyFace2);
  move(dirt);
  move(dirt);
  EXPECT_TRUE(spa->smoke->isVisible());
  EXPECT_TRUE(near(spa->smoke->position(), {dirt.x, dirt.y + 130 * spa->scaleY}));
  EXPECT_FALSE(spa->eyes041->isVisible());
  // A frame runs before the pause is checked. The negative check further down allows two, so a
  // second show would have had time to begin.
  h.frames(1);
  EXPECT_TRUE(spa->listenersPaused());
  EXPECT_EQ(spa->steamerReady, 0);
  // During the show the steamer stands at a fixed place and no longer under the finger.
  EXPECT_TRUE(near(spa->steamer->position(), {384, 280}));

  h.wait(3.05f);
  EXPECT_FALSE(spa->listenersPaused());
  EXPECT_EQ(countNamed("steamStars"), 1);
  ASSERT_NE(spa->steamStars, nullptr);
  EXPECT_EQ(spa->steamStars->depth(), 600);
  EXPECT_EQ(spa->dirtyFace2->opacity(), 0);
  EXPECT_TRUE(near(spa->steamer->position(), {565, 125}));
  EXPECT_FALSE(spa->smoke->isVisible());
  EXPECT_TRUE(spa->eyes041->isVisible());
  // The end of the show puts the steamer back but leaves it held; the lift is what resets
  // heldTool.
  EXPECT_EQ(spa->heldTool, 13);
  up({0, 0});
  EXPECT_EQ(spa->heldTool, 0);

  // Over the face again: steam only.
  down(centre(spa->steamer));
  moves(dirt, 3);
  EXPECT_TRUE(spa->smoke->isVisible());
  h.frames(2);
  EXPECT_FALSE(spa->listenersPaused());
  EXPECT_EQ(countNamed("steamStars"), 1);
  up({0, 0});
}

// Paused listeners miss the lift, so heldTool keeps 13 after the show. The steamer then belongs to
// whichever touch comes next, and that touch's end releases it in the usual way.
TEST_F(SpaEyeCare, AFingerLiftedDuringTheSteamShowLeavesTheSteamerHeld) {
  down(centre(spa->steamer));
  move(centre(spa->dirtyFace2));
  h.frames(1);
  ASSERT_TRUE(spa->listenersPaused());
  up({0, 0});  // not delivered
  h.wait(3.05f);
  EXPECT_EQ(spa->heldTool, 13);

  // The next touch that picks up nothing drags the steamer until it ends.
  down({384, 900});
  EXPECT_EQ(spa->heldTool, 13);
  move({300, 700});
  EXPECT_TRUE(near(spa->steamer->position(), {300, 700}));
  EXPECT_TRUE(spa->smoke->isVisible());
  up({300, 700});
  EXPECT_EQ(spa->heldTool, 0);
  EXPECT_TRUE(near(spa->steamer->position(), {565, 125}));
}

}  // namespace
