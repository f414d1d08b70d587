// The spa's tweezers, the pimple tool with its timed show, and the powder brush.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "spa_fixture.h"

namespace {

using spatest::centre;
using spatest::near;

// Each offset is handed to aimProbe along with a target's centre, and the result is the point the
// finger moves to. The offsets differ from tool to tool, so a helper must use the one that belongs
// to the tool it holds.
constexpr eng::Vec2 kPimpleProbe{120, -10};
constexpr eng::Vec2 kBrushProbe{-15, 100};
constexpr eng::Vec2 kTweezersProbe{-130, 45};

class SpaSpotTools : public spatest::SpaFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because toPage works on the spa it makes. Events are cleared
    // last, so tests that compare the whole list of effects or logs see only what they caused
    // themselves.
    SpaFixture::SetUp();
    toPage(5);
    h.clearEvents();
  }

  // Leaves finger 0 down, holding the tool. A failed ASSERT here returns from this helper alone,
  // and the calling test runs on.
  void holdPimpleTool() {
    down(centre(spa->pimpleRemoverOnDesk));
    ASSERT_EQ(spa->heldTool, 100);
  }
  void probeMark(int n) { move(aimProbe(centre(spa->acneShadows[n]), kPimpleProbe)); }
  // From picking up the tool to the end of pimple n's show, then the finger lifts.
  void squeeze(int n) {
    holdPimpleTool();
    probeMark(n);
    // 3.1 s is 186 frames, just past the end of the show: the first test finds the listeners
    // running again after 1 + 63 + 90 + 30 = 184. Lifting sooner would send the touch while they
    // are still paused.
    h.wait(3.1f);
    up({0, 0});
  }
  // Needs the tray on the brush's page, which the callers reach with toPage(7). Each rub takes 3
  // off the mark's opacity once its pimple has been squeezed, so 85 rubs clear a full 255.
  void powder(int n, int rubs) {
    down(centre(spa->powderBrush));
    ASSERT_EQ(spa->heldTool, 16);
    moves(aimProbe(centre(spa->acneShadows[n]), kBrushProbe), rubs);
    up({0, 0});
  }
  // Uses finger 1 because finger 0 is still down with the tool; the two ids keep the touches
  // apart.
  void tapWithSecondFinger(eng::Vec2 p) {
    h.down(p.x, p.y, 1);
    h.up(p.x, p.y, 1);
  }
};

TEST_F(SpaSpotTools, PimpleShowRunsItsThreeSecondsUnderAMagnifier) {
  holdPimpleTool();
  probeMark(3);
  EXPECT_EQ(spa->pimpleRemoved[3], 1);
  EXPECT_EQ(spa->pimpleIndex, 3);
  EXPECT_FALSE(spa->pimpleRemoverOnDesk->isVisible());
  EXPECT_FALSE(spa->eyes041->isVisible());
  EXPECT_FALSE(spa->listenersPaused());  // the removal starts on the next frame

  h.frames(1);
  EXPECT_TRUE(spa->listenersPaused());
  // The list is compared whole, so this also shows that picking up the tool and reaching the mark
  // played no other effect.
  EXPECT_EQ(h.effects(), std::vector<std::string>{"Pimple Burst.mp3"});
  ASSERT_NE(spa->magnifyer, nullptr);
  EXPECT_EQ(spa->magnifyer->depth(), 600);
  EXPECT_TRUE(near(spa->magnifyer->position(), spa->pimpleDott->position()));
  EXPECT_LT(spa->magnifyer->scale().x, 0.1f);

  h.wait(1.05f);
  EXPECT_TRUE(near(spa->magnifyer->scale(), {1, 1}));  // absolute, not times scaleX
  EXPECT_EQ(spa->pimpleHand->picture(), "pimple_hand_01.png");
  EXPECT_TRUE(near(spa->pimpleHand->position(), {377.012f, 491.035f}));
  // This stops at frame 1 + 63 + 90 = 154, late enough for the pimple's last picture but before
  // the listeners resume.
  h.wait(1.5f);
  EXPECT_EQ(spa->pimples[3]->picture(), "pimple_05.png");
  EXPECT_TRUE(spa->listenersPaused());

  h.wait(0.5f);
  EXPECT_FALSE(spa->listenersPaused());
  // A squeezed pimple is put far away rather than hidden, so its position is what tells that it
  // has gone.
  EXPECT_TRUE(near(spa->pimples[3]->position(), {2000, 2000}));
  // Pimples are numbered from 1, which leaves 0 to mean that none is being squeezed.
  EXPECT_EQ(spa->pimpleIndex, 0);
  // The finger has not been lifted yet: the end of the show itself lets go of the tool.
  EXPECT_EQ(spa->heldTool, 0);
  EXPECT_EQ(spa->pimpleHand->picture(), "pimple_hand_02.png");
  EXPECT_TRUE(near(spa->pimpleHand->position(), {5000, 5000}));
  EXPECT_TRUE(spa->pimpleRemoverOnDesk->isVisible());
  EXPECT_TRUE(spa->eyes041->isVisible());
  EXPECT_FALSE(spa->closeEyes->isVisible());
  EXPECT_EQ(spa->magnifyer->scale().x, 0);
  // The mark stays for the powder.
  EXPECT_TRUE(spa->acneShadows[3]->isVisible());
  EXPECT_EQ(spa->acneShadows[3]->opacity(), 255);
}

TEST_F(SpaSpotTools, DuringTheShowTouchesAndBackAreDeadButTheGearAnswers) {
  holdPimpleTool();
  probeMark(1);
  h.frames(1);
  // Drops the burst sound, which would otherwise be in the exact list of effects checked after the
  // gear is tapped.
  h.clearEvents();

  tapWithSecondFinger(centre(spa->pageNextBtn));
  h.back();
  // Settling takes 40 frames, so the show is still on at about frame 41 when the gear is tapped
  // below.
  h.settle();
  EXPECT_EQ(h.screenName(), "SpaScene");
  EXPECT_EQ(countLogs("Next : "), 0);
  EXPECT_EQ(countLogs("X==>"), 0);
  EXPECT_EQ(spa->trayPage, 5);

  tapWithSecondFinger(h.centreOf("settingsButton"));
  EXPECT_EQ(h.logs(), std::vector<std::string>{"tag=-1"});
  EXPECT_TRUE(spa->settingsOpen);
  EXPECT_EQ(h.effects(), std::vector<std::string>{"Tap_Sound.mp3"});
}

TEST_F(SpaSpotTools, OnlyTheLowestMarkUnderTheProbeCounts) {
  // Mark 4 is moved onto mark 2, so that the probe meets both.
  spa->acneShadows[4]->setPosition(spa->acneShadows[2]->position());
  // Both marks now share one centre, so aiming at mark 2 aims at mark 4 as well.
  holdPimpleTool();
  probeMark(2);
  EXPECT_EQ(spa->pimpleRemoved[2], 1);
  EXPECT_EQ(spa->pimpleRemoved[4], 0);
  h.wait(3.1f);
  up({0, 0});

  // Pimple 2 is gone; pimple 4 lies under the probe too, but has the higher number.
  holdPimpleTool();
  probeMark(2);
  // A squeeze starts on the frame after the probe meets a mark, so two frames are enough for a
  // wrong one to show.
  h.frames(2);
  EXPECT_EQ(spa->pimpleRemoved[4], 0);
  EXPECT_EQ(spa->pimpleIndex, 0);
  EXPECT_FALSE(spa->listenersPaused());
  up({0, 0});
}

TEST_F(SpaSpotTools, TwoMovesInOneFrameFlagOnlyThePimpleThatIsSqueezed) {
  holdPimpleTool();
  probeMark(1);
  // No frame runs between the two moves, so the first squeeze is flagged but not yet started, and
  // the listeners are not paused. The second move must be turned away by the pending pimpleIndex,
  // not by the pause.
  probeMark(2);
  EXPECT_EQ(spa->pimpleRemoved[1], 1);
  EXPECT_EQ(spa->pimpleRemoved[2], 0);
  EXPECT_EQ(spa->pimpleIndex, 1);
  h.wait(3.1f);
  up({0, 0});
  EXPECT_TRUE(near(spa->pimples[1]->position(), {2000, 2000}));
  EXPECT_TRUE(near(spa->pimples[2]->position(), {385, 549}));

  // Pimple 2 was passed over without being flagged, so it can still be squeezed in the ordinary
  // way.
  squeeze(2);
  EXPECT_EQ(spa->pimpleRemoved[2], 1);
  EXPECT_TRUE(near(spa->pimples[2]->position(), {2000, 2000}));
}

TEST_F(SpaSpotTools, SixRemovalsLeaveSixHiddenMagnifiersAndPowderClearsTheMarks) {
  toPage(7);
  // Marks of pimples not yet squeezed cannot be powdered.
  powder(1, 10);
  EXPECT_EQ(spa->acneShadows[1]->opacity(), 255);
  toPage(5);

  for (int n = 1; n <= 6; ++n)
    squeeze(n);
  EXPECT_EQ(countNamed("magnifyer"), 6);
  // The member points at a single magnifier, so the children are walked to check that all six are
  // shrunk to nothing.
  for (std::size_t i = 0; i < spa->childCount(); ++i) {
    const eng::Node* child = spa->childAt(i);
    if (child->name() == "magnifyer") {
      EXPECT_EQ(child->scale().x, 0);
    }
  }
  for (int n = 1; n <= 6; ++n)
    EXPECT_TRUE(near(spa->pimples[n]->position(), {2000, 2000}));

  toPage(7);
  // 84 rubs take 84 * 3 = 252 from 255 and leave 3, one rub short of clearing the mark. The star
  // must not appear before that last rub.
  powder(1, 84);
  EXPECT_EQ(spa->acneShadows[1]->opacity(), 3);
  EXPECT_EQ(countNamed("starEarring"), 0);
  // The brush was put down in between, so this also shows that a mark keeps its opacity from one
  // hold to the next.
  powder(1, 1);
  EXPECT_EQ(spa->acneShadows[1]->opacity(), 0);
  EXPECT_EQ(spa->shadowCleared[1], 1);
  EXPECT_EQ(countNamed("starEarring"), 1);
  EXPECT_EQ(countNamed("cleanStars"), 0);
  EXPECT_TRUE(near(spa->powderBrush->position(), {600, 90}));
  EXPECT_TRUE(near(spa->dottSprite->position(), {50000, 5000}));

  // Five cleared marks must not bring the final stars; mark 6 is powdered apart so that the check
  // can stand between.
  for (int n = 2; n <= 5; ++n)
    powder(n, 85);
  EXPECT_EQ(countNamed("cleanStars"), 0);
  powder(6, 85);
  EXPECT_EQ(countNamed("starEarring"), 6);
  EXPECT_EQ(countNamed("cleanStars"), 1);
}

TEST_F(SpaSpotTools, TweezersPluckHairsAndLeavePimplesAlone) {
  down(centre(spa->twizzer));
  ASSERT_EQ(spa->heldTool, 999);
  EXPECT_EQ(spa->twizzer->depth(), 500);
  move(aimProbe(centre(spa->cuts[0]), kTweezersProbe));
  EXPECT_GE(countEffects("Twizzer.mp3"), 1);
  EXPECT_TRUE(spa->closeEyes->isVisible());
  // Over a mark, the tweezers do nothing to its pimple.
  move(aimProbe(centre(spa->acneShadows[2]), kTweezersProbe));
  up({0, 0});
  // The 96 frames let the plucked hair finish its flight before its resting place is compared.
  h.wait(1.6f);
  EXPECT_TRUE(near(spa->cuts[0]->position(), {200, -500}));
  EXPECT_FLOAT_EQ(spa->cuts[0]->rotation(), 500);
  EXPECT_TRUE(near(spa->twizzer->position(), {220, 80}));
  EXPECT_EQ(spa->twizzer->picture(), "spasection_twizzer_open.png");
  EXPECT_FALSE(spa->closeEyes->isVisible());
  h.frames(2);
  EXPECT_EQ(spa->pimpleRemoved[2], 0);
  EXPECT_FALSE(spa->listenersPaused());

  // And the pimple tool none on the hairs.
  const eng::Vec2 hair = spa->cuts[5]->position();
  holdPimpleTool();
  move(aimProbe(centre(spa->cuts[5]), kPimpleProbe));
  up({0, 0});
  // As long as the wait after the pluck above, so a hair that had been pulled would have moved by
  // now.
  h.wait(1.6f);
  EXPECT_TRUE(near(spa->cuts[5]->position(), hair));
}

TEST_F(SpaSpotTools, GoingHomeDuringTheShowLeavesNothingRunning) {
  holdPimpleTool();
  probeMark(4);
  h.frames(1);
  ASSERT_TRUE(spa->listenersPaused());
  tapWithSecondFinger(h.centreOf("settingsButton"));
  h.wait(0.6f);
  tapWithSecondFinger(h.centreOf("homeButton"));
  // Cleared after the tap on home, so the burst already heard is dropped and the only screen event
  // left to record is the arrival.
  h.clearEvents();
  h.settle();
  // With the 40 frames of settling this makes 280, more than the whole show lasts, so a step still
  // pending would have run. The checks then read the harness, not spa, whose screen has gone.
  h.wait(4);
  EXPECT_EQ(h.screenName(), "HelloWorld");
  EXPECT_EQ(h.screens(), std::vector<std::string>{"HelloWorld"});
  // Nothing of the spa is heard or logged once it has gone.
  for (const std::string& f : h.effects())
    EXPECT_NE(f, "Pimple Burst.mp3");
  EXPECT_EQ(countLogs("X==>"), 0);
}

}  // namespace
