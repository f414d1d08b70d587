// The make-up scene driven by touches: opening categories, paging the panel and the tray,
// choosing looks, and the looks carried on to the wardrobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/makeup/make_up_scene.h"
#include "tests/support/harness.h"

namespace eng {
// Readable points in failure messages.
void PrintTo(const Vec2& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace eng

namespace {

using game::MakeUpScene;

// Counts whole-string matches, so "Next : 0" does not count "Next : -1". The cast gives a signed
// count that compares with plain int literals.
int countOf(const std::vector<std::string>& items, std::string_view wanted) {
  return static_cast<int>(std::count(items.begin(), items.end(), wanted));
}

// Each test starts in a make-up scene that SetUp has just entered, with the event record emptied.
// Tests drive it through the harness with taps and then read nodes, the scene's own fields, the
// BRIDGE globals, sounds and logs. The helpers build on each other: choose uses the two paging
// helpers, and these use tapAndSettle.
class MakeUpSceneTest : public ::testing::Test {
 protected:
  // The surface is a parameter so that a derived fixture can run the same helpers at another size.
  // At 768 by 1024 the positions expected below carry no horizontal scaling.
  explicit MakeUpSceneTest(eng::Size surface = {768, 1024}) : h(surface) {}

  void SetUp() override { enterScene(); }

  // Replaces the current screen with a new make-up scene. Tests call it again after changing a
  // global, because the scene from SetUp was built before that change.
  void enterScene() {
    game::goTo(MakeUpScene::createScene());
    // The screen is looked up after settling, and the pointer is checked because h.screen yields
    // null if another screen is showing.
    h.settle();
    scene = h.screen<MakeUpScene>();
    ASSERT_NE(scene, nullptr);
    // Drops what entering recorded, so that exact comparisons of h.effects() hold the test's own
    // touches and nothing else.
    h.clearEvents();
  }

  // A missing node and a node that is not a sprite both end as null here, since dynamic_cast
  // passes null through. The failure is recorded but not fatal, so callers must handle null.
  eng::Sprite* sprite(std::string_view name) {
    auto* found = dynamic_cast<eng::Sprite*>(h.node(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  std::string picture(std::string_view name) {
    eng::Sprite* s = sprite(name);
    return s ? s->picture() : "";
  }
  // Returns false for a missing sprite, but sprite() has already failed the test by then. A
  // misspelt name therefore cannot slip through EXPECT_FALSE(visible(...)).
  bool visible(std::string_view name) {
    eng::Sprite* s = sprite(name);
    return s && s->isVisible();
  }
  // Taps a node and lets every slide it starts finish.
  void tapAndSettle(std::string_view name) {
    h.tapNode(name);
    h.wait(0.3f);
  }
  // Counts from the page the scene is on and goes forward only; a page already reached or passed
  // costs no tap. The page must be at most 3, because the tray stays on 3 and the loop would not
  // end.
  void toTrayPage(int page) {
    while (scene->trayPage < page)
      tapAndSettle("pageNextBtn");
  }
  // Counts its taps from page 1 without reading the current page, so it belongs right after a
  // category has been opened. Page 3 takes two taps, page 1 none.
  void toThumbPage(int page) {
    for (int p = 1; p < page; ++p)
      tapAndSettle("sideDownArrow");
  }
  // Opens the category with `desk` on tray page `trayPage` and chooses `look`.
  void choose(int trayPage, std::string_view desk, const std::string& family, int look) {
    toTrayPage(trayPage);
    tapAndSettle(desk);
    // Three looks to a page, by integer division: look 3 gives 2/3 + 1 = 1, look 4 gives 3/3 + 1 =
    // 2, and look 9 gives 8/3 + 1 = 3.
    toThumbPage((look - 1) / 3 + 1);
    tapAndSettle(family + "[" + std::to_string(look) + "]");
  }
  // Several bursts can share one name, so the scene's direct children are walked instead of
  // looking up a single node. A burst counts while it is still a child, so count before letting
  // much time pass.
  int burstsNamed(std::string_view name) const {
    int n = 0;
    for (std::size_t i = 0; i < scene->childCount(); ++i)
      if (scene->childAt(i)->name() == name) ++n;
    return n;
  }
  // The node must exist, as its position is read without a check.
  float x(std::string_view name) { return h.node(name)->position().x; }

  testkit::Harness h;
  // Set by enterScene and not owned here. Once a test has moved on to another screen it should go
  // through h instead.
  MakeUpScene* scene = nullptr;
};

TEST_F(MakeUpSceneTest, FreshSceneIsBareWhateverTheGlobalsCarry) {
  for (int* bridge : {&BRIDGE_HAIR, &BRIDGE_EYES, &BRIDGE_EYELINER, &BRIDGE_EYESHADOW,
                      &BRIDGE_EYELESH, &BRIDGE_EYEBROW, &BRIDGE_BLUZER, &BRIDGE_LIPS})
    *bridge = 5;
  // The globals are set first and the scene entered afterwards, so a scene that took its looks
  // from them would show look 5 here.
  enterScene();

  EXPECT_EQ(h.screenName(), "MakeUpScene");
  EXPECT_TRUE(visible("towel"));
  EXPECT_FALSE(visible("hairLayer"));
  EXPECT_FALSE(visible("teethLayer"));
  EXPECT_EQ(picture("eyeLayer"), "makeup_eyes_01.png");
  EXPECT_TRUE(visible("baseLips"));
  for (const char* family : {"eyeShadowLayers", "eyelinerLayers", "eyelashLayers", "eyebrowLayers",
                             "blusherLayers", "lipsLayers"})
    for (int n = 1; n <= 9; ++n)
      EXPECT_FALSE(visible(std::string(family) + "[" + std::to_string(n) + "]")) << family << n;
  EXPECT_EQ(h.node("pagePrevBtn")->opacity(), 50);
  EXPECT_EQ(h.node("sideUpArrow")->opacity(), 100);
  EXPECT_EQ(x("sidePanel"), 1200);
  EXPECT_EQ(scene->ITEM_STEP, 0);
  EXPECT_EQ(BRIDGE_LIPS, 5);  // left as they were
}

TEST_F(MakeUpSceneTest, OpeningACategoryTapsSlidesAndSendsThePartnerAway) {
  tapAndSettle("eyeDesk");
  // The whole list is compared, so the order matters and an extra sound would fail.
  EXPECT_EQ(h.effects(), (std::vector<std::string>{"Tap_Sound.mp3", "Slide.mp3"}));
  EXPECT_EQ(scene->ITEM_STEP, 2);
  EXPECT_EQ(scene->eyeThumbPage, 1);
  EXPECT_EQ(scene->hairThumbPage, 0);
  EXPECT_FLOAT_EQ(x("sidePanel"), 705.464f);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(x("eyeThumbs[" + std::to_string(n) + "]"), 710);
  // Look 4 belongs to page 2, so it waits at 1200, to the right of the 768-wide surface.
  EXPECT_EQ(x("eyeThumbs[4]"), 1200);
  // Hair's removal row is its own.
  EXPECT_EQ(h.node("hairThumbs[1]")->position().y, 720);
  EXPECT_EQ(h.node("hairThumbs[2]")->position().y, 585);
}

TEST_F(MakeUpSceneTest, EyelinerFourThenSeven) {
  choose(1, "eyelinerDesk", "eyelinerThumbs", 4);
  // Seven is on the page after four's.
  tapAndSettle("sideDownArrow");
  // Look 4 left the panel on page 2, so one step down brings up page 3 with looks 7 to 9.
  tapAndSettle("eyelinerThumbs[7]");

  EXPECT_TRUE(visible("eyelinerLayers[7]"));
  EXPECT_FALSE(visible("eyelinerLayers[4]"));
  EXPECT_EQ(BRIDGE_EYELINER, 7);
  EXPECT_EQ(scene->eyelinerChoice, 7);
  EXPECT_EQ(picture("eyelinerBrush"), "eye_liner_desk_brush_07.png");
  // One sound and one burst for each of the two choices; the paging tap between them adds neither.
  EXPECT_EQ(countOf(h.effects(), "MakeUp_Items.mp3"), 2);
  EXPECT_EQ(burstsNamed("eyelinerParticles"), 2);
  h.settle();
  // Put back where it rests once the touch has ended.
  EXPECT_EQ(h.node("eyelinerBrush")->position(), (eng::Vec2{270, 115}));
  EXPECT_EQ(scene->activeTool, 0);
}

TEST_F(MakeUpSceneTest, SameThumbnailTwiceRepeatsSoundAndBurstButNotTheFace) {
  choose(1, "eyeShadowDesk", "eyeShadowThumbs", 2);
  tapAndSettle("eyeShadowThumbs[2]");
  EXPECT_EQ(countOf(h.effects(), "MakeUp_Items.mp3"), 2);
  // Eye shadow bursts go by the eyeliner's node name, so that is the name to count.
  EXPECT_EQ(burstsNamed("eyelinerParticles"), 2);
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(visible("eyeShadowLayers[" + std::to_string(n) + "]"), n == 2) << n;
  EXPECT_EQ(BRIDGE_EYESHADOW, 2);
}

// Thumbnail 9 borrows the picture of 2, while the layer, the brush and the global all follow the
// index 9. Thumbnail 8 is checked to show that the borrowing does not reach its neighbour.
TEST_F(MakeUpSceneTest, BlusherNineShowsTwosPictureButAppliesNine) {
  EXPECT_EQ(picture("blusherThumbs[9]"), "makeup_blusher_thumb_02.png");
  EXPECT_EQ(picture("blusherThumbs[8]"), "makeup_blusher_thumb_08.png");
  choose(3, "blusherDesk", "blusherThumbs", 9);
  EXPECT_TRUE(visible("blusherLayers[9]"));
  EXPECT_FALSE(visible("blusherLayers[2]"));
  EXPECT_EQ(picture("blusherBrush"), "makeup_desk_brush_09.png");
  EXPECT_EQ(BRIDGE_BLUZER, 9);
  EXPECT_EQ(burstsNamed("sparkleLeft"), 1);
  EXPECT_EQ(burstsNamed("sparkleRight"), 1);
}

TEST_F(MakeUpSceneTest, EyebrowFiveLeavesABlackShadowBeneath) {
  choose(2, "eyebrowDesk", "eyebrowThumbs", 5);
  EXPECT_TRUE(visible("eyebrowLayers[5]"));
  // The shadow is a second sprite with the same picture as the chosen brow, tinted black and
  // partly see-through.
  EXPECT_EQ(picture("eyebrowShadow"), "makeup_eyebrow_05.png");
  EXPECT_EQ(h.node("eyebrowShadow")->color(), (eng::Color3{0, 0, 0}));
  EXPECT_EQ(h.node("eyebrowShadow")->opacity(), 100);
  EXPECT_EQ(picture("eyebrowDesk"), "makeup_eyebrow_desk_05.png");
  EXPECT_EQ(BRIDGE_EYEBROW, 5);
}

TEST_F(MakeUpSceneTest, DownDownDownShowsPagesTwoThreeThree) {
  tapAndSettle("hairDesk");
  // Forgets the tap and slide of opening the category, leaving the three arrow taps to be counted.
  h.clearEvents();
  // The last row repeats page 3 on purpose: a press at the end moves nothing. An arrow's opacity
  // is 255 while there is a page that way and 100 at the end.
  const struct {
    int page;
    int up, down;
  } expected[] = {{2, 255, 255}, {3, 255, 100}, {3, 255, 100}};
  for (const auto& e : expected) {
    tapAndSettle("sideDownArrow");
    EXPECT_EQ(scene->hairThumbPage, e.page);
    EXPECT_EQ(h.node("sideUpArrow")->opacity(), e.up);
    EXPECT_EQ(h.node("sideDownArrow")->opacity(), e.down);
    for (int n = 1; n <= 9; ++n)
      EXPECT_EQ(x("hairThumbs[" + std::to_string(n) + "]"), (n - 1) / 3 + 1 == e.page ? 710 : 1200)
          << "page " << e.page << " thumbnail " << n;
  }
  // The third press changes no page but still makes its tap sound.
  EXPECT_EQ(h.effects(), (std::vector<std::string>(3, "Tap_Sound.mp3")));
  // Hair's up arrow logs nothing; the other categories log their ITEM_STEP.
  tapAndSettle("sideUpArrow");
  EXPECT_EQ(scene->hairThumbPage, 2);
  EXPECT_EQ(countOf(h.logs(), "ITEM_STEP = 1"), 0);
  tapAndSettle("eyeDesk");
  tapAndSettle("sideUpArrow");
  // The eye category opens on page 1, so the up arrow has nowhere to go; it still logs its
  // ITEM_STEP.
  EXPECT_EQ(scene->eyeThumbPage, 1);
  EXPECT_EQ(h.node("sideUpArrow")->opacity(), 100);
  EXPECT_EQ(countOf(h.logs(), "ITEM_STEP = 2"), 1);
}

// Where thumbnail 1 is parked depends on the page showing: at height 720 while page 2 is up, and
// at 700 once page 3 is. Eyeliner and lipstick are the families checked.
TEST_F(MakeUpSceneTest, PageTwoParksItsFirstThumbnailHigherInEveryFamily) {
  choose(1, "eyelinerDesk", "eyelinerThumbs", 4);
  EXPECT_EQ(h.node("eyelinerThumbs[1]")->position(), (eng::Vec2{1200, 720}));
  choose(3, "lipsDesk", "lipstickThumbs", 4);
  EXPECT_EQ(h.node("lipstickThumbs[1]")->position(), (eng::Vec2{1200, 720}));
  EXPECT_EQ(h.node("lipstickThumbs[9]")->position(), (eng::Vec2{1200, 450}));
  tapAndSettle("sideDownArrow");
  EXPECT_EQ(h.node("lipstickThumbs[1]")->position(), (eng::Vec2{1200, 700}));
}

TEST_F(MakeUpSceneTest, TrayPagesForwardAndBack) {
  // One row for each tap on the next arrow. Exactly one open flag is set on each of these pages,
  // matching trayPage, and the next arrow dims on the last.
  const struct {
    int page;
    int flags[3];
    int prev, next;
    const char* onShow;
  } forward[] = {{1, {1, 0, 0}, 255, 255, "eyelinerDesk"},
                 {2, {0, 1, 0}, 255, 255, "eyelashDesk"},
                 {3, {0, 0, 1}, 255, 100, "lipsDesk"}};
  for (const auto& f : forward) {
    tapAndSettle("pageNextBtn");
    EXPECT_EQ(scene->trayPage, f.page);
    EXPECT_EQ((std::vector<int>{scene->page1Open, scene->page2Open, scene->page3Open}),
              (std::vector<int>(f.flags, f.flags + 3)));
    EXPECT_EQ(h.node("pagePrevBtn")->opacity(), f.prev);
    EXPECT_EQ(h.node("pageNextBtn")->opacity(), f.next);
    // The surface is 768 wide, so a smaller x means the desk has come in from its parking place at
    // 1200.
    EXPECT_LT(x(f.onShow), 768) << f.onShow;
  }
  for (int page = 2; page >= 0; --page)
    tapAndSettle("pagePrevBtn");
  EXPECT_EQ(scene->trayPage, 0);
  // Coming back to page 0 leaves this arrow at 100, not at the 50 it has in a fresh scene.
  EXPECT_EQ(h.node("pagePrevBtn")->opacity(), 100);
  EXPECT_EQ(h.node("hairDesk")->position(), (eng::Vec2{220, 110}));
  EXPECT_EQ(x("eyelinerDesk"), 1200);
  EXPECT_EQ(countOf(h.logs(), "Next : 0"), 1);
}

TEST_F(MakeUpSceneTest, PreviousOnPageZeroLogsMinusOneAndClosesTheCategory) {
  tapAndSettle("hairDesk");
  h.clearEvents();
  tapAndSettle("pagePrevBtn");
  // The log gives the page asked for, here 0 - 1 = -1, although trayPage stays at 0.
  EXPECT_EQ(countOf(h.logs(), "Next : -1"), 1);
  EXPECT_EQ(scene->trayPage, 0);
  EXPECT_EQ(scene->ITEM_STEP, 0);
  EXPECT_EQ(scene->hairThumbPage, 0);
  EXPECT_EQ(h.effects(), (std::vector<std::string>{"Tap_Sound.mp3"}));
  // The panel and its thumbnails stay, but a touch on them chooses nothing.
  EXPECT_FLOAT_EQ(x("sidePanel"), 705.464f);
  tapAndSettle("hairThumbs[1]");
  EXPECT_TRUE(visible("towel"));
  EXPECT_EQ(BRIDGE_HAIR, 0);
}

TEST_F(MakeUpSceneTest, NextOnPageThreeLeavesBlusherOnThePanelButDead) {
  toTrayPage(3);
  tapAndSettle("blusherDesk");
  h.clearEvents();
  tapAndSettle("pageNextBtn");
  EXPECT_EQ(scene->trayPage, 3);
  EXPECT_EQ(scene->page3Open, 1);
  EXPECT_EQ(scene->ITEM_STEP, 0);
  EXPECT_FLOAT_EQ(x("sidePanel"), 705.464f);
  EXPECT_EQ(x("blusherThumbs[1]"), 710);

  tapAndSettle("blusherThumbs[1]");
  tapAndSettle("sideDownArrow");
  // Look 4 is still parked, so the side arrow made its sound without turning the page.
  EXPECT_EQ(x("blusherThumbs[4]"), 1200);
  EXPECT_FALSE(visible("blusherLayers[1]"));
  EXPECT_EQ(BRIDGE_BLUZER, 0);
  EXPECT_EQ(burstsNamed("sparkleLeft"), 0);
  // The arrow and the side arrow tap; the dead thumbnail is silent.
  EXPECT_EQ(h.effects(), (std::vector<std::string>(2, "Tap_Sound.mp3")));
}

TEST_F(MakeUpSceneTest, HairIsChosenWhereTheTouchEnds) {
  tapAndSettle("hairDesk");
  // Both points are taken before the touch, which starts on the character and is released on a
  // thumbnail. The checks follow at once, with no waiting, so the choice must happen as the touch
  // ends.
  eng::Vec2 face = h.centreOf("character");
  eng::Vec2 thumb = h.centreOf("hairThumbs[2]");
  h.down(face.x, face.y);
  h.up(thumb.x, thumb.y);
  EXPECT_FALSE(visible("towel"));
  EXPECT_TRUE(visible("hairLayer"));
  EXPECT_EQ(picture("hairLayer"), "makeup_hair_02.png");
  EXPECT_EQ(BRIDGE_HAIR, 2);
  EXPECT_EQ(burstsNamed("hairParticles"), 1);

  // Begun on a thumbnail, ended beside it: nothing chosen.
  eng::Vec2 other = h.centreOf("hairThumbs[3]");
  h.down(other.x, other.y);
  h.up(face.x, face.y);
  EXPECT_EQ(picture("hairLayer"), "makeup_hair_02.png");
  EXPECT_EQ(BRIDGE_HAIR, 2);
}

TEST_F(MakeUpSceneTest, ASilentSceneStillBursts) {
  // Set before entering again so that the new scene runs with sound off from its start.
  MUSIC = 0;
  enterScene();
  tapAndSettle("eyeDesk");
  tapAndSettle("eyeThumbs[3]");
  EXPECT_EQ(picture("eyeLayer"), "makeup_eyes_03.png");
  EXPECT_EQ(burstsNamed("sparkleLeft"), 1);
  EXPECT_TRUE(h.effects().empty());
}

TEST_F(MakeUpSceneTest, APageChangeRightAfterADeskTapStillClearsTheDesk) {
  // The hair desk's bounce is still running when the tray moves on.
  h.tapNode("hairDesk");
  // A single frame leaves the bounce unfinished when the page turns. The desk must then end off
  // the left side, at 220 - 1000 = -780, and not be carried back to its resting place by the old
  // bounce.
  h.frames(1);
  h.tapNode("pageNextBtn");
  h.settle();
  EXPECT_EQ(h.node("hairDesk")->position(), (eng::Vec2{-780, 110}));
  // Likewise a tool whose look was just chosen.
  h.wait(0.3f);
  tapAndSettle("eyelinerDesk");
  h.tapNode("eyelinerThumbs[1]");
  h.frames(1);
  h.tapNode("pageNextBtn");
  h.settle();
  EXPECT_EQ(h.node("eyelinerBrush")->position(), (eng::Vec2{-721, 115}));
}

class MakeUpScenePhoneTest : public MakeUpSceneTest {
 protected:
  // This surface is narrower for its height: 1080/1920 = 0.5625 against 768/1024 = 0.75, and
  // 0.5625/0.75 gives the scaleX of 0.75 expected below.
  MakeUpScenePhoneTest() : MakeUpSceneTest({1080, 1920}) {}
};

TEST_F(MakeUpScenePhoneTest, LayoutFollowsScaleXAndArrowsPulseToAUniformScale) {
  EXPECT_FLOAT_EQ(scene->scaleX, 0.75f);
  // Only x is scaled: 220 * 0.75 = 165, while the height stays 110.
  EXPECT_EQ(h.node("hairDesk")->position(), (eng::Vec2{165, 110}));
  tapAndSettle("eyeDesk");
  EXPECT_FLOAT_EQ(x("eyeThumbs[1]"), 710 * 0.75f);
  tapAndSettle("eyeThumbs[1]");
  // The burst's position follows scaleX but its size does not, staying 1.7 both ways.
  EXPECT_EQ(h.node("sparkleLeft")->scale(), (eng::Vec2{1.7f, 1.7f}));
  EXPECT_FLOAT_EQ(x("sparkleRight"), 496.814f * 0.75f);

  EXPECT_EQ(h.node("pageNextBtn")->scale(), (eng::Vec2{0.75f, 1}));
  tapAndSettle("pageNextBtn");
  // A tapped arrow ends at one scale for both axes, midway between 0.75 and 1. The arrow that was
  // not tapped keeps its uneven scale.
  EXPECT_EQ(h.node("pageNextBtn")->scale(), (eng::Vec2{0.875f, 0.875f}));
  EXPECT_EQ(h.node("pagePrevBtn")->scale(), (eng::Vec2{0.75f, 1}));
}

// --- carried to the wardrobe -------------------------------------------------------------

TEST_F(MakeUpSceneTest, LipsFourShowInTheWardrobe) {
  choose(3, "lipsDesk", "lipstickThumbs", 4);
  EXPECT_EQ(BRIDGE_LIPS, 4);
  EXPECT_EQ(picture("lipsDesk"), "makeup_desk_lips_04.png");
  h.tapNode("settingsButton");
  h.wait(0.6f);
  h.tapNode("nextButton");
  h.settle();
  // A fatal check, so that the taps after it are not made on the wrong screen.
  ASSERT_EQ(h.screenName(), "Level_Screen");
  h.tapNode("dressupButton");
  h.settle();
  ASSERT_EQ(h.screenName(), "DressUpScene");
  EXPECT_EQ(picture("lipsLayer"), "dressup_lips_04.png");
}

TEST_F(MakeUpSceneTest, EyeShadowFourThenSevenThenHomeShowsSevenInTheWardrobe) {
  choose(1, "eyeShadowDesk", "eyeShadowThumbs", 4);
  // The tray is already on page 1, so this goes straight to the desk and then to page 3 for look
  // 7. The later choice has to replace the earlier one in what is carried over.
  choose(1, "eyeShadowDesk", "eyeShadowThumbs", 7);
  h.tapNode("settingsButton");
  h.wait(0.6f);
  h.tapNode("homeButton");
  h.settle();
  ASSERT_EQ(h.screenName(), "HelloWorld");
  h.tapNode("playButton");
  h.settle();
  h.tapNode("dressupButton");
  h.settle();
  ASSERT_EQ(h.screenName(), "DressUpScene");
  EXPECT_EQ(picture("eyeShadowLayer"), "dressup_eye_shadow_07.png");
}

}  // namespace
