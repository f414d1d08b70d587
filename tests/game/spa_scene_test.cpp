// The spa's layout, its tray pages and its washing tools (soap, lotions, showers, towels).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_fixture.h"
#include "src/base/globals.h"

namespace {

using game::SpaScene;
using spatest::centre;
using spatest::near;
using spatest::SpaFixture;

// --- layout ----------------------------------------------------------------------------------

TEST_F(SpaFixture, OpensOnPageOneWithTheFaceAsBuilt) {
  EXPECT_EQ(spa->name(), "SpaScene");
  // trayPage counts from 1 and pageCounter from 0, so on a settled page trayPage is pageCounter +
  // 1; the fixture's toPage() relies on the same offset.
  EXPECT_EQ(spa->trayPage, 1);
  EXPECT_EQ(spa->pageCounter, 0);
  EXPECT_EQ(spa->steamerReady, 1);
  EXPECT_EQ(spa->heldTool, 0);

  // Page 1's tools stand within the 768 points of design width, while the sampled tools of later
  // pages wait to the right of it at 1524.
  for (eng::Sprite* tool : {spa->shopTray, spa->soapDown, spa->shower1, spa->towel1})
    EXPECT_LT(tool->position().x, 768) << tool->name();
  for (eng::Sprite* tool :
       {spa->lotion1, spa->shower2, spa->twizzer, spa->steamer, spa->powderBrush})
    EXPECT_FLOAT_EQ(tool->position().x, 1524) << tool->name();

  EXPECT_EQ(spa->pagePrevBtn->opacity(), 50);
  EXPECT_EQ(spa->pageNextBtn->opacity(), 255);
  EXPECT_TRUE(spa->eyes041->isVisible());
  EXPECT_FALSE(spa->closeEyes->isVisible());
  EXPECT_EQ(spa->dirtyFace2->opacity(), 200);
  EXPECT_EQ(spa->soapMask->opacity(), 0);
  EXPECT_EQ(spa->soapMask->depth(), 100);
  EXPECT_FALSE(spa->smoke->isVisible());

  // Every member carries its name, families numbered as the face numbers them.
  const std::vector<std::string> names = {
      "bg",           "cuts[0]",        "cuts[7]",        "soapMask",
      "showerWater4", "smoke",          "watchSecond",    "pimples[1]",
      "pimples[6]",   "acneShadows[1]", "acneShadows[6]", "waterDrops[0]",
      "waterDrops[9]"};
  for (const std::string& name : names)
    EXPECT_NE(h.node(name), nullptr) << name;
  // The pimples are numbered from 1, so no node has index 0, while cuts and waterDrops start at 0.
  // A loop over these families has to start at the right end.
  EXPECT_EQ(h.node("pimples[0]"), nullptr);
  EXPECT_EQ(h.node("pimples[6]"), spa->pimples[6]);
  EXPECT_EQ(h.node("waterDrops[9]"), spa->waterDrops[9]);
  EXPECT_EQ(spa->waterDrops[9]->opacity(), 0);
  EXPECT_EQ(spa->watchSecond->anchor(), (eng::Vec2{0.5f, 0}));
  EXPECT_EQ(spa->pimples[1]->depth(), 9);
  EXPECT_EQ(spa->acneShadows[1]->depth(), 8);
}

// A phone-shaped surface: design points and pictures squeeze along x only, except where the
// layout says otherwise.
class SpaOnAPhone : public SpaFixture {
 protected:
  // The surface's aspect, 1080 / 1920 = 0.5625, over the design's, 768 / 1024 = 0.75, gives scaleX
  // 0.75 with scaleY 1. On the fixture's default surface both are 1, so a node scaled along the
  // wrong axis would go unnoticed there.
  SpaOnAPhone() : SpaFixture({1080, 1920}) {}
};

TEST_F(SpaOnAPhone, PlacesAndScalesEachNodeAsItsRowSays) {
  // These are assertions because the numbers below are worked out from them: shower1 stands at x
  // 384 in the design, and 384 * 0.75 = 288.
  ASSERT_FLOAT_EQ(spa->scaleX, 0.75f);
  ASSERT_FLOAT_EQ(spa->scaleY, 1.0f);
  // Scaled place, scale (scaleX, scaleY).
  EXPECT_TRUE(near(spa->shower1->position(), {288, 80}));
  EXPECT_TRUE(near(spa->shower1->scale(), {0.75f, 1}));
  // Scale column.
  EXPECT_TRUE(near(spa->cuts[0]->scale(), {0.75f * 1.5f, 1.5f}));
  EXPECT_TRUE(near(spa->watchMain->scale(), {0.75f * 0.9f, 0.9f}));
  // Water jets: unscaled place, uniform scaleX.
  EXPECT_TRUE(near(spa->showerWater1->position(), {2000, 2000}));
  // The jets take scaleX on both axes, so they keep their proportions where the other pictures are
  // squeezed.
  EXPECT_TRUE(near(spa->showerWater1->scale(), {0.75f, 0.75f}));
  // Unscaled probes keep the per-axis picture scale.
  EXPECT_TRUE(near(spa->pimpleDott->position(), {10000, 10000}));
  EXPECT_TRUE(near(spa->pimpleDott->scale(), {0.75f, 1}));
  EXPECT_TRUE(near(spa->dottSprite->position(), {37500, 5000}));
  // Steam: scaled place, no scale set.
  EXPECT_TRUE(near(spa->smoke->position(), {562.681f * 0.75f, 250}));
  EXPECT_TRUE(near(spa->smoke->scale(), {1, 1}));
}

// --- tray pages ------------------------------------------------------------------------------

TEST_F(SpaFixture, PreviousArrowOnPageOneOnlySquashesAndLogs) {
  tap(spa->pagePrevBtn);
  ASSERT_FALSE(h.logs().empty());
  // The log names the page index asked for, before it is refused: 0 - 1 = -1 here, and 6 + 1 = 7
  // at the other end.
  EXPECT_EQ(h.logs().front(), "Next : -1");
  EXPECT_EQ(countLogs("Next : "), 1);
  EXPECT_TRUE(h.effects().empty());
  EXPECT_EQ(spa->pageCounter, 0);
  EXPECT_EQ(spa->trayPage, 1);
  // Three frames catch the arrow in the middle of its squash; 0.7 s later it must be back at its
  // layout scale, so that repeated taps do not shrink it.
  h.frames(3);
  EXPECT_LT(spa->pagePrevBtn->scale().x, spa->scaleX);  // squashing
  h.wait(0.7f);
  EXPECT_TRUE(near(spa->pagePrevBtn->scale(), {spa->scaleX, spa->scaleY}));
  EXPECT_EQ(spa->pagePrevBtn->opacity(), 50);
}

// The taps follow each other without waiting for the slides, because the page and the arrows'
// opacity change with the tap itself. Positions are checked after a wait, when the slides have
// ended.
TEST_F(SpaFixture, ArrowsWalkTheSevenPagesAndStopAtTheEnds) {
  for (int page = 2; page <= 7; ++page) {
    tap(spa->pageNextBtn);
    EXPECT_EQ(spa->trayPage, page);
    EXPECT_EQ(spa->pagePrevBtn->opacity(), 255);
  }
  EXPECT_EQ(spa->pageNextBtn->opacity(), 100);
  // Six page changes give six sounds. The refused tap on page 7 is logged but silent.
  EXPECT_EQ(countEffects("Tap_Sound.mp3"), 6);
  h.wait(0.6f);
  // The tools of page 7 stand on the panel; those of page 6 were parked left.
  EXPECT_TRUE(near(spa->powderBrush->position(), {600, 90}));
  EXPECT_TRUE(near(spa->steamer->position(), {-500, 125}));

  h.clearEvents();
  tap(spa->pageNextBtn);
  ASSERT_FALSE(h.logs().empty());
  EXPECT_EQ(h.logs().front(), "Next : 7");
  EXPECT_EQ(countLogs("Next : "), 1);
  EXPECT_TRUE(h.effects().empty());
  EXPECT_EQ(spa->pageCounter, 6);
  EXPECT_EQ(spa->trayPage, 7);

  for (int page = 6; page >= 1; --page) {
    tap(spa->pagePrevBtn);
    EXPECT_EQ(spa->trayPage, page);
    EXPECT_EQ(spa->pageNextBtn->opacity(), 255);
  }
  // Page 1 again: dimmed to 100, not back to 50.
  EXPECT_EQ(spa->pagePrevBtn->opacity(), 100);
  h.wait(0.6f);
  EXPECT_TRUE(near(spa->shower1->position(), {384, 80}));
  EXPECT_TRUE(near(spa->shower2->position(), {1524, 80}));
  // Page 4's tools park further right, and its layer parks on the left either way.
  EXPECT_TRUE(near(spa->lotion3->position(), {1536, 90}));
  EXPECT_TRUE(near(spa->lotionMask3->position(), {-500, 557.925f}));
  EXPECT_TRUE(near(spa->lotionMask1->position(), {1385, 557.925f}));
}

// The done flag means that the layer was once rubbed to full, not that it can be seen now. The
// dirt test depends on this: it applies four layers on four pages, and each page change wipes the
// layer before it.
TEST_F(SpaFixture, ChangingPageWipesUnwashedFoamButKeepsTheDoneFlag) {
  applyLayer(1);
  ASSERT_EQ(spa->soapMaskDone, 1);
  ASSERT_EQ(spa->soapMask->opacity(), 255);

  toPage(2);
  EXPECT_EQ(spa->soapMask->opacity(), 0);
  EXPECT_TRUE(near(spa->soapMask->position(), {-500, 557.925f}));
  EXPECT_TRUE(near(spa->lotionMask1->position(), {384.998f, 557.925f}));

  toPage(1);
  EXPECT_EQ(spa->soapMask->opacity(), 0);
  EXPECT_TRUE(near(spa->soapMask->position(), {384.998f, 557.925f}));
  EXPECT_EQ(spa->soapMaskDone, 1);
}

TEST_F(SpaFixture, ATouchOnAnArrowAndANewPageToolChangesPageThenPicksTheTool) {
  // A tool of page 2 is put under the arrow: the same touch changes page and picks it up.
  spa->lotionApplier1->setPosition(spa->pageNextBtn->position());
  const eng::Vec2 arrow = centre(spa->pageNextBtn);
  down(arrow);
  // The arrow is handled before the tools, so the pick already looks at page 2 and finds its
  // applier, tool 4. In the opposite order the touch would look for a tool of page 1.
  EXPECT_EQ(spa->trayPage, 2);
  EXPECT_EQ(spa->heldTool, 4);
  up(arrow);
  EXPECT_EQ(spa->heldTool, 0);
}

// --- rubbing on -----------------------------------------------------------------------------

TEST_F(SpaFixture, EightyFiveRubsFillALayerWithOneBurstAndOneMoreSetsItsFlag) {
  toPage(2);
  down(centre(spa->lotion1));
  EXPECT_EQ(spa->heldTool, 4);
  // The applier jumps to the finger on the jar.
  EXPECT_TRUE(near(spa->lotionApplier1->position(), centre(spa->lotion1)));
  const eng::Vec2 face = centre(spa->lotionMask1);

  // A move inside the layer adds 3 to its opacity: 84 * 3 = 252, and the 85th reaches 255 and sets
  // off the burst. The flag waits for the 86th, which finds the layer already full; this is why
  // applyLayer() makes 86 moves.
  moves(face, 84);
  EXPECT_EQ(spa->lotionMask1->opacity(), 252);
  EXPECT_EQ(countNamed("cleanStars"), 0);
  move(face);
  EXPECT_EQ(spa->lotionMask1->opacity(), 255);
  EXPECT_EQ(countNamed("cleanStars"), 1);
  EXPECT_EQ(spa->lotionMask1Done, 0);
  EXPECT_EQ(spa->lotionMask1->depth(), 3);
  EXPECT_TRUE(spa->closeEyes->isVisible());

  move(face);
  EXPECT_EQ(spa->lotionMask1Done, 1);
  // Further moves on a full layer must neither push the opacity past 255 nor burst again.
  moves(face, 5);
  EXPECT_EQ(countNamed("cleanStars"), 1);
  EXPECT_EQ(spa->lotionMask1->opacity(), 255);

  up(face);
  EXPECT_EQ(spa->heldTool, 0);
  EXPECT_FALSE(spa->closeEyes->isVisible());
  h.wait(0.4f);
  EXPECT_TRUE(near(spa->lotionApplier1->position(), {200, 120}));
}

TEST_F(SpaFixture, RubbingOutsideTheLayerBuildsNothing) {
  down(centre(spa->soapDown));
  ASSERT_EQ(spa->heldTool, 1);
  const eng::Rect box = spa->soapMask->box();
  // The point is 5 to the left of the layer's box, at half its height. Inside the box, 20 moves
  // would have given an opacity of 60.
  moves({box.minX() - 5, box.minY() + box.size.height / 2}, 20);
  EXPECT_EQ(spa->soapMask->opacity(), 0);
  // The soap on the tray is hidden while soapUp stands in for it in the hand; the lift swaps them
  // back and parks soapUp far off the screen.
  EXPECT_FALSE(spa->soapDown->isVisible());
  up({0, 0});
  EXPECT_TRUE(spa->soapDown->isVisible());
  EXPECT_TRUE(near(spa->soapUp->position(), {50000, 50000}));
  EXPECT_EQ(spa->soapMaskDone, 0);
}

// --- showers and towels ---------------------------------------------------------------------

TEST_F(SpaFixture, DirtGoesOnlyOnceAllFourLayersAreDoneInSixtyFourMoves) {
  applyLayer(1);
  applyLayer(2);
  applyLayer(3);
  toPage(1);
  const eng::Vec2 dirt = centre(spa->dirtyFace);
  down(centre(spa->shower1));
  // The 100 moves are well over the 64 that clean the face, so an unchanged 255 can be put down to
  // the missing fourth layer and not to too little rubbing.
  moves(dirt, 100);
  up(dirt);
  EXPECT_EQ(spa->dirtyFace->opacity(), 255);  // three of four is not enough

  // applyLayer() leaves the scene on page 4, so shower4 is within reach without paging.
  applyLayer(4);
  down(centre(spa->shower4));
  ASSERT_EQ(spa->heldTool, 102);
  // A move takes 4 off: 255 - 63 * 4 = 3. The 64th stops at 0 instead of going below it.
  moves(dirt, 63);
  EXPECT_EQ(spa->dirtyFace->opacity(), 3);
  move(dirt);
  EXPECT_EQ(spa->dirtyFace->opacity(), 0);
  up(dirt);
}

TEST_F(SpaFixture, ShowerWetsTheFaceAndTheTowelsLastMoveBurstsTenTimes) {
  const eng::Vec2 face = centre(spa->soapMask);
  // Drying a dry face does nothing.
  down(centre(spa->towel1));
  EXPECT_EQ(h.effects(), std::vector<std::string>{"towel touch.mp3"});
  // Moves over drops that are already at 0 must not count as the end of a drying, or a dry face
  // would burst.
  moves(face, 5);
  up(face);
  EXPECT_EQ(countNamed("cleanStars"), 0);

  down(centre(spa->shower1));
  // A move adds 3 to the drops, so two give 6 and the 82 made after the next step give 246.
  moves(face, 2);
  for (eng::Sprite* drop : spa->waterDrops)
    EXPECT_EQ(drop->opacity(), 6);
  moves(face, 80);  // 246: the next move snaps to 255
  EXPECT_EQ(spa->waterDrops[0]->opacity(), 246);
  move(face);
  for (eng::Sprite* drop : spa->waterDrops)
    EXPECT_EQ(drop->opacity(), 255);
  EXPECT_EQ(spa->dirtyFace->opacity(), 255);  // no layer was applied
  up(face);
  h.wait(0.5f);

  down(centre(spa->towel1));
  // Drying takes 3 a move: 255 - 84 * 3 = 3. The 85th brings the drops to 0 and sets off the ten
  // bursts together; the move after it finds a dry face and adds none.
  moves(face, 84);
  EXPECT_EQ(spa->waterDrops[9]->opacity(), 3);
  EXPECT_EQ(countNamed("cleanStars"), 0);
  move(face);
  EXPECT_EQ(countNamed("cleanStars"), 10);
  for (eng::Sprite* drop : spa->waterDrops)
    EXPECT_EQ(drop->opacity(), 0);
  move(face);
  EXPECT_EQ(countNamed("cleanStars"), 10);

  up(face);
  h.wait(0.4f);
  EXPECT_FLOAT_EQ(spa->towelOpen1->position().y, -1000 * spa->scaleY);
}

TEST_F(SpaFixture, PageTwoShowerHidesTheOpenEyesAndOtherTowelsFallLess) {
  toPage(2);
  down(centre(spa->shower2));
  // One move over the face is enough to shut the eyes. The lift opens them again wherever it
  // happens, here at the corner.
  move(centre(spa->lotionMask1));
  EXPECT_FALSE(spa->eyes041->isVisible());
  EXPECT_TRUE(spa->closeEyes->isVisible());
  up({0, 0});
  EXPECT_TRUE(spa->eyes041->isVisible());
  EXPECT_TRUE(spa->shower2->isVisible());
  EXPECT_FALSE(spa->showerBack->isVisible());
  EXPECT_TRUE(near(spa->showerWater2->position(), {2000, 2000}));

  down(centre(spa->towel2));
  up({0, 0});
  h.wait(0.4f);
  // This towel falls to -600, while towelOpen1 falls to -1000.
  EXPECT_FLOAT_EQ(spa->towelOpen2->position().y, -600 * spa->scaleY);
}

// --- the shower's looping sound ---------------------------------------------------------------

struct LoopEvent {
  // Zero stands for no loop seen yet.
  unsigned id = 0;
  int started = 0;
  int stopped = 0;
};

// Reads the recorded events in order and remembers the id of the latest looping shower sound. A
// stop counts if it names that id, so stops of other sounds are ignored, and stopping the same
// loop twice would show as 2.
LoopEvent showerLoop(const testkit::Harness& h) {
  LoopEvent loop;
  for (const auto& e : h.events()) {
    if (e.type != eng::headless::Event::Type::Sound) continue;
    // The loop flag is part of the match: the same file played once through would not be stopped
    // by anyone and must not count.
    if (e.name == "effect" && e.detail == "Shower.mp3" && e.loop) {
      loop.id = e.id;
      ++loop.started;
    }
    // The test for a non-zero id keeps out stops that come before any loop has started.
    if (e.name == "stop" && loop.id != 0 && e.id == loop.id) ++loop.stopped;
  }
  return loop;
}

// Ten moves start one loop, because showerSoundOn1 marks it as running. showerSoundId1 has to hold
// the id the start returned, since the stop on release needs it.
TEST_F(SpaFixture, ShowerLoopsItsSoundWhileHeldAndStopsItOnRelease) {
  down(centre(spa->shower1));
  moves(centre(spa->soapMask), 10);
  LoopEvent loop = showerLoop(h);
  EXPECT_EQ(loop.started, 1);
  EXPECT_NE(loop.id, 0u);
  EXPECT_EQ(spa->showerSoundOn1, 1);
  EXPECT_EQ(spa->showerSoundId1, loop.id);
  up({0, 0});
  loop = showerLoop(h);
  EXPECT_EQ(loop.stopped, 1);
  EXPECT_EQ(spa->showerSoundOn1, 0);
  // The events show that a stop was sent; the host's own list shows that nothing is left playing.
  EXPECT_TRUE(h.host().loopingEffects().empty());
}

TEST_F(SpaFixture, ShowerWithSoundOffStartsAndStopsNothing) {
  // Set before the touch, so the shower has no loop to start. The empty list of sound operations
  // also rules out a stop sent for a loop that was not started.
  MUSIC = 0;
  down(centre(spa->shower1));
  moves(centre(spa->soapMask), 10);
  up({0, 0});
  EXPECT_EQ(showerLoop(h).started, 0);
  EXPECT_EQ(h.soundOps(), std::vector<std::string>{});
}

TEST_F(SpaFixture, AnotherFingersToolSilencesAHeldShower) {
  down(centre(spa->shower1), 0);
  moves(centre(spa->soapMask), 3);
  ASSERT_EQ(showerLoop(h).started, 1);
  const eng::Vec2 head = spa->showerBack->position();

  // heldTool is one value shared by the fingers, so the towel replaces the shower in it although
  // finger 0 is still down. The loop must stop here, as the shower is no longer the held tool.
  down(centre(spa->towel1), 1);
  EXPECT_EQ(spa->heldTool, 3);
  EXPECT_EQ(showerLoop(h).stopped, 1);
  EXPECT_EQ(spa->showerSoundOn1, 0);
  EXPECT_TRUE(h.host().loopingEffects().empty());
  // Everything else of the shower stays as it was.
  EXPECT_TRUE(spa->showerBack->isVisible());
  EXPECT_TRUE(near(spa->showerBack->position(), head));
  EXPECT_FALSE(spa->shower1->isVisible());
  up({0, 0}, 1);
  up({0, 0}, 0);
}

// Leaving the scene while a shower is held: no finger is left to stop the loop.
struct WayOut {
  const char* item;  // the settings item tapped, or none for the Back key
  const char* screen;
};

// SpaFixture derives from the plain test class, so the parameter comes in through
// WithParamInterface.
class SpaLeavingWithShower : public SpaFixture, public ::testing::WithParamInterface<WayOut> {};

// Finger 0 holds the shower to the end and its lift is not sent, so the stop has to come from
// leaving the scene. Finger 1 works the menu, and the 0.6 s let it open before the item's place is
// read.
TEST_P(SpaLeavingWithShower, StopsTheLoop) {
  const WayOut way = GetParam();
  down(centre(spa->shower1), 0);
  moves(centre(spa->soapMask), 3);
  ASSERT_EQ(h.host().loopingEffects().size(), 1u);
  if (!way.item) {
    h.back();
  } else {
    const eng::Vec2 gear = h.centreOf("settingsButton");
    h.down(gear.x, gear.y, 1);
    h.up(gear.x, gear.y, 1);
    h.wait(0.6f);
    const eng::Vec2 at = h.centreOf(way.item);
    h.down(at.x, at.y, 1);
    h.up(at.x, at.y, 1);
  }
  h.settle();
  h.frames(2);
  // For the refresh the name is the same before and after, so in that case the sound checks carry
  // the test.
  EXPECT_EQ(h.screenName(), way.screen);
  EXPECT_TRUE(h.host().loopingEffects().empty());
  EXPECT_EQ(showerLoop(h).stopped, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, SpaLeavingWithShower,
                         ::testing::Values(WayOut{nullptr, "Level_Screen"},
                                           WayOut{"homeButton", "HelloWorld"},
                                           WayOut{"refreshButton", "SpaScene"},
                                           WayOut{"nextButton", "Level_Screen"}),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           // The Back key's case has a null item, from which no string can be
                           // built, so it gets a name of its own.
                           return std::string(info.param.item ? info.param.item : "BackKey");
                         });

}  // namespace
