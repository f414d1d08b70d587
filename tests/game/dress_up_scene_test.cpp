// The wardrobe: its drawing order and carried look, the five categories stepping and wrapping,
// where a touch counts, the bursts, refresh and silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/dressup/dress_up_scene.h"
#include "tests/support/harness.h"

namespace {

using game::DressUpScene;

// The number as the picture files carry it: 9 gives "09" and 10 gives "10". Meant for 0 to 99; the
// tests pass 1 to 10.
std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// Gives each test a harness of its own. A test may call enter() several times, and each call
// replaces the wardrobe before it, so pointers to the old scene and its nodes must not be used
// afterwards.
class DressUpSceneTest : public ::testing::Test {
 protected:
  DressUpSceneTest() = default;
  // For subclasses that need another surface: the harness takes its size when it is constructed,
  // so it cannot be changed later in SetUp().
  explicit DressUpSceneTest(eng::Size surface) : h(surface) {}

  // Straight into a new wardrobe, past its fade and the column's slide.
  DressUpScene* enter() {
    h.enter(DressUpScene::createScene());
    DressUpScene* scene = h.screen<DressUpScene>();
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_NE(scene, nullptr);
    return scene;
  }

  std::string picture(std::string_view name) const {
    // The cast gives null for a missing node as well as for one that is no sprite. The text
    // returned then matches no picture name, so the test fails with the node's name in the message
    // instead of crashing.
    auto* sprite = dynamic_cast<eng::Sprite*>(h.node(name));
    return sprite ? sprite->picture() : "<no sprite " + std::string(name) + ">";
  }

  int childrenNamed(std::string_view name) const {
    // Counts direct children of the layer only. Several children may carry the same name, as the
    // bursts do, which a lookup by name would not show.
    int n = 0;
    eng::Layer* layer = h.layer();
    for (std::size_t i = 0; i < layer->childCount(); ++i)
      n += layer->childAt(i)->name() == name;
    return n;
  }

  int effectCount(std::string_view file) const {
    auto effects = h.effects();
    return static_cast<int>(std::count(effects.begin(), effects.end(), file));
  }

  testkit::Harness h;
};

// One layer or button and the picture it must show. The position of a row in its table is the
// drawing order, the lowest first.
struct Look {
  const char* node;
  const char* picture;
};

// What the heroine wears with nothing carried, in drawing order.
const std::vector<Look> kCreationLook = {
    {"background", "dressup_bg.png"},
    {"character", "zaffi_dressup_character.png"},
    {"eyeShadowLayer", "dressup_eye_shadow_01.png"},
    {"eyeBackLayer", "dressup_eyeback.png"},
    {"lipsLayer", "dressup_lips_01.png"},
    {"eyeLayer", "dressup_eye_01.png"},
    {"blusherLayer", "dressup_blusher_01.png"},
    {"eyebrowLayer", "dressup_eyebrow_01.png"},
    {"eyelashLayer", "dressup_eyelash_01.png"},
    {"onHandLayer", "vemko-dressup_on_hand.png"},
    {"shoesLayer", "dressup_shoes_01.png"},
    {"sareeLayer", "dressup_saree_10.png"},
    {"necklaceLayer", "dressup_necklace_01.png"},
    {"hairLayer", "dressup_hair_09.png"},
    {"bagLayer", "dressup_bag_01.png"},
    {"dressupPanel", "dressup_pnl.png"},
    {"hairstylesButton", "dressup_hairstyles_btn.png"},
    {"dressButton", "dressup_dress_btn.png"},
    {"necklaceButton", "dressup_necklace_btn.png"},
    {"bagButton", "dressup_bag_btn.png"},
    {"shoesButton", "dressup_shoes_btn.png"},
};

TEST_F(DressUpSceneTest, WithNothingCarriedShowsTheCreationLookInDrawingOrder) {
  enter();
  eng::Layer* layer = h.layer();
  EXPECT_EQ(layer->name(), "DressUpScene");
  // One more than the table, for the HUD menu, which comes last.
  ASSERT_EQ(layer->childCount(), kCreationLook.size() + 1);
  for (std::size_t i = 0; i < kCreationLook.size(); ++i) {
    SCOPED_TRACE(kCreationLook[i].node);
    // Taken by index and then compared by name, so two layers in the wrong order fail even when
    // both show the right picture.
    eng::Node* node = layer->childAt(i);
    EXPECT_EQ(node->name(), kCreationLook[i].node);
    EXPECT_EQ(picture(kCreationLook[i].node), kCreationLook[i].picture);
    EXPECT_TRUE(node->isVisible());
  }
  EXPECT_EQ(layer->childAt(kCreationLook.size())->name(), "hudMenu");
}

// A global that carries a choice in from another screen, the layer that shows it and the start of
// its picture names. The pointer lets a test set the value and later build the expected name from
// the same place.
struct Carried {
  int* global;
  const char* node;
  const char* family;
};

// Hair to blusher, seven rows. The order matters to the test below, which derives each value from
// the row's index.
const std::vector<Carried> kCarried = {
    {&BRIDGE_HAIR, "hairLayer", "dressup_hair_"},
    {&BRIDGE_EYES, "eyeLayer", "dressup_eye_"},
    {&BRIDGE_EYEBROW, "eyebrowLayer", "dressup_eyebrow_"},
    {&BRIDGE_EYELESH, "eyelashLayer", "dressup_eyelash_"},
    {&BRIDGE_EYESHADOW, "eyeShadowLayer", "dressup_eye_shadow_"},
    {&BRIDGE_LIPS, "lipsLayer", "dressup_lips_"},
    {&BRIDGE_BLUZER, "blusherLayer", "dressup_blusher_"},
};

TEST_F(DressUpSceneTest, CarriedLooksOneToNineShowTheirPictures) {
  // Each value reaches both ends of the family over the two entries, and no two layers share
  // one, so a crossed row shows.
  for (bool rising : {true, false}) {
    // Rising gives the rows 1 to 7, falling gives them 9 down to 3, so the two rounds together
    // cover 1 to 9. The lips, at index 5, get 6 and then 4 and must show dressup_lips_06.png and
    // dressup_lips_04.png.
    for (std::size_t i = 0; i < kCarried.size(); ++i)
      *kCarried[i].global = rising ? static_cast<int>(i) + 1 : 9 - static_cast<int>(i);
    // The eyeliner has no row in kCarried. It is set to show that it does not disturb the pictures
    // of the other layers.
    BRIDGE_EYELINER = 5;
    enter();
    for (const Carried& c : kCarried) {
      SCOPED_TRACE(c.node);
      EXPECT_EQ(picture(c.node), c.family + twoDigits(*c.global) + ".png");
    }
  }
}

TEST_F(DressUpSceneTest, CarriedValuesOutsideOneToNineKeepTheCreationPictures) {
  // 0 and 10 lie just outside the range, and the two extremes would upset any arithmetic done
  // before the check. Limiting a value to the range would show as well: hair starts at 09 and the
  // other carried layers at 01, so neither end suits them all.
  for (int value : {0, 10, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(value);
    for (const Carried& c : kCarried)
      *c.global = value;
    BRIDGE_EYELINER = 3;
    enter();
    // The whole look is compared, so a bad value must not spill over to clothes or buttons either.
    for (const Look& look : kCreationLook)
      EXPECT_EQ(picture(look.node), look.picture) << look.node;
  }
}

// What one button steps: its layer, its pictures, how many there are before it wraps, the counter
// and the burst. Pointers to members let one loop read the counters and systems of every category
// from whichever scene is current.
struct Category {
  const char* button;
  const char* layer;
  const char* family;
  int items;
  int DressUpScene::*counter;
  const char* burstFile;
  // The members the burst stores its systems in, and their design points.
  std::vector<std::pair<eng::ParticleSystem * DressUpScene::*, eng::Vec2>> systems;
};

// Hair has 9 items and the rest have 10. Four categories store their burst in the shared
// itemParticle, so a new burst replaces the pointer to the one before; the shoes have a member for
// each foot.
const std::vector<Category> kCategories = {
    {"hairstylesButton",
     "hairLayer",
     "dressup_hair_",
     9,
     &DressUpScene::hairIndex,
     "Hair_partical.plist",
     {{&DressUpScene::itemParticle, {359.041f, 838.464f}}}},
    {"dressButton",
     "sareeLayer",
     "dressup_saree_",
     10,
     &DressUpScene::sareeIndex,
     "dress_change_part.plist",
     {{&DressUpScene::itemParticle, {356.045f, 594.864f}}}},
    {"necklaceButton",
     "necklaceLayer",
     "dressup_necklace_",
     10,
     &DressUpScene::necklaceIndex,
     "star_blue.plist",
     {{&DressUpScene::itemParticle, {394.982f, 611.836f}}}},
    {"bagButton",
     "bagLayer",
     "dressup_bag_",
     10,
     &DressUpScene::bagIndex,
     "star_blue.plist",
     {{&DressUpScene::itemParticle, {517.780f, 662.752f}}}},
    {"shoesButton",
     "shoesLayer",
     "dressup_shoes_",
     10,
     &DressUpScene::shoesIndex,
     "star_blue.plist",
     {{&DressUpScene::shoeParticleLeft, {355.047f, 50.7576f}},
      {&DressUpScene::shoeParticleRight, {449.891f, 48.7609f}}}},
};

TEST_F(DressUpSceneTest, EachButtonStepsItsFamilyFromOneAndWrapsWithABurstAndASound) {
  for (const Category& c : kCategories) {
    SCOPED_TRACE(c.button);
    DressUpScene* scene = enter();
    // Bursts of this category so far. They stay children of the layer, so their addresses cannot
    // be reused and a pointer seen twice really is the same system.
    std::vector<const eng::ParticleSystem*> earlier;
    // One tap more than there are items, to reach the wrap: hair is tapped 10 times and shows 1 to
    // 9, then 1 again.
    for (int tap = 1; tap <= c.items + 1; ++tap) {
      SCOPED_TRACE(tap);
      h.tapNode(c.button);
      // The first tap shows item 1 whatever was showing; the one after the last shows 1 again.
      int shown = tap <= c.items ? tap : 1;
      EXPECT_EQ(scene->*c.counter, shown);
      EXPECT_EQ(picture(c.layer), c.family + twoDigits(shown) + ".png");
      for (const auto& [member, at] : c.systems) {
        const eng::ParticleSystem* system = scene->*member;
        ASSERT_NE(system, nullptr);
        // Each tap must make a new system rather than start the last one again.
        EXPECT_EQ(std::find(earlier.begin(), earlier.end(), system), earlier.end());
        earlier.push_back(system);
        EXPECT_EQ(system->file(), c.burstFile);
        EXPECT_EQ(system->depth(), 100);
        EXPECT_EQ(system->parent(), h.layer());
        // The design point is compared unscaled, which holds because scaleX is 1 on the default
        // surface. On a narrow one x is multiplied by it.
        EXPECT_FLOAT_EQ(system->position().x, at.x);
        EXPECT_FLOAT_EQ(system->position().y, at.y);
      }
      h.frames(3);
    }
    EXPECT_EQ(effectCount("MakeUp_Items.mp3"), c.items + 1);
    // The same number as the step sound alone, so no other effect, such as a button click, was
    // played.
    EXPECT_EQ(h.effects().size(), static_cast<std::size_t>(c.items + 1));
    // Earlier bursts are neither stopped nor removed.
    for (const eng::ParticleSystem* system : earlier)
      EXPECT_EQ(system->parent(), h.layer());
    // The other categories are untouched.
    for (const Category& other : kCategories)
      if (&other != &c) {
        EXPECT_EQ(scene->*other.counter, 0) << other.button;
      }
  }
}

TEST_F(DressUpSceneTest, OnlyThePointWhereATouchEndsCounts) {
  DressUpScene* scene = enter();
  const eng::Vec2 dress = h.centreOf("dressButton");
  const eng::Vec2 outside{200, 950};

  // A press on the button that is let go elsewhere must not step it. The second half of the test
  // turns this round: pressed outside, dragged and let go on the button, it steps once.
  h.down(dress.x, dress.y);
  h.frames(2);
  h.up(outside.x, outside.y);
  EXPECT_EQ(scene->sareeIndex, 0);
  EXPECT_EQ(picture("sareeLayer"), "dressup_saree_10.png");
  EXPECT_TRUE(h.effects().empty());
  auto logs = h.logs();
  // This screen's debug line has capital letters and no ">" after "Y==", unlike the one of the
  // title screen.
  EXPECT_NE(std::find(logs.begin(), logs.end(), "X==>200.000000,Y==950.000000"), logs.end());

  h.down(outside.x, outside.y);
  h.move(300, 700);
  h.up(dress.x, dress.y);
  EXPECT_EQ(scene->sareeIndex, 1);
  EXPECT_EQ(picture("sareeLayer"), "dressup_saree_01.png");
}

TEST_F(DressUpSceneTest, TouchesOffTheButtonsStepNothing) {
  DressUpScene* scene = enter();
  const eng::Rect hair = h.node("hairstylesButton")->box();
  const eng::Rect dress = h.node("dressButton")->box();
  // Without a gap the point halfway between the two boxes would lie on a button, and the test
  // would fail for the wrong reason.
  ASSERT_GT(hair.minY(), dress.maxY()) << "the buttons are expected to leave a gap";
  const eng::Vec2 ends[] = {
      {690, (hair.minY() + dress.maxY()) / 2},  // the panel between two buttons
      h.centreOf("character"),
      {120, 120},  // the backdrop
  };
  for (eng::Vec2 end : ends)
    h.tap(end.x, end.y);
  for (const Category& c : kCategories)
    EXPECT_EQ(scene->*c.counter, 0) << c.button;
  EXPECT_TRUE(h.effects().empty());
  auto logs = h.logs();
  // rfind with position 0 only matches at the start of the line. Each of the three touches is
  // logged although none of them hits a button.
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const std::string& l) { return l.rfind("X==>", 0) == 0; }),
            3);
}

TEST_F(DressUpSceneTest, APointInsideTwoButtonsStepsBothInTableOrder) {
  DressUpScene* scene = enter();
  // Puts one button on top of the other, so that a single touch lies in both boxes. The search
  // must go on after the first hit.
  scene->dressButton->setPosition(scene->hairstylesButton->position());
  h.tapNode("hairstylesButton");
  EXPECT_EQ(scene->hairIndex, 1);
  EXPECT_EQ(scene->sareeIndex, 1);
  // One sound for each step, even though both come from one touch.
  EXPECT_EQ(h.effects().size(), 2u);
  // The dress burst came second, so it is the one kept.
  ASSERT_NE(scene->itemParticle, nullptr);
  EXPECT_EQ(scene->itemParticle->file(), "dress_change_part.plist");
}

TEST_F(DressUpSceneTest, RefreshRestoresTheCreationClothesAndTheCarriedHairstyle) {
  BRIDGE_HAIR = 4;
  DressUpScene* scene = enter();
  EXPECT_EQ(picture("hairLayer"), "dressup_hair_04.png");
  // The counter ignores the carried look.
  h.tapNode("hairstylesButton");
  // From 04 the first tap goes to 01 and not to 05, because the counter starts at 0 whatever
  // hairstyle was carried in.
  EXPECT_EQ(picture("hairLayer"), "dressup_hair_01.png");
  for (const char* button : {"dressButton", "dressButton", "dressButton", "necklaceButton",
                             "bagButton", "shoesButton", "shoesButton"})
    h.tapNode(button);
  // Makes sure that the taps did change the clothes; otherwise the refresh would have nothing to
  // undo.
  ASSERT_EQ(scene->sareeIndex, 3);

  h.tapNode("settingsButton");
  // The refresh button is part of the settings menu, which needs this time to open before it can
  // be tapped.
  h.wait(0.6f);
  // After the opening of the menu, so that the only screen recorded below is the one the refresh
  // brings.
  h.clearEvents();
  h.tapNode("refreshButton");
  h.settle();
  ASSERT_EQ(h.screens(), std::vector<std::string>{"DressUpScene"});
  // Fetched again, because the refresh builds a new scene and the old pointer belongs to the one
  // it replaced.
  scene = h.screen<DressUpScene>();
  ASSERT_NE(scene, nullptr);
  for (const Category& c : kCategories)
    EXPECT_EQ(scene->*c.counter, 0) << c.button;
  EXPECT_EQ(childrenNamed("itemParticle") + childrenNamed("shoeParticleLeft"), 0);
  EXPECT_EQ(picture("sareeLayer"), "dressup_saree_10.png");
  EXPECT_EQ(picture("necklaceLayer"), "dressup_necklace_01.png");
  EXPECT_EQ(picture("bagLayer"), "dressup_bag_01.png");
  EXPECT_EQ(picture("shoesLayer"), "dressup_shoes_01.png");
  // The carried 04 and not the 01 that was showing: the new scene reads the global again.
  EXPECT_EQ(picture("hairLayer"), "dressup_hair_04.png");
  // Stepping through the hairstyles does not write back to the global, which is why the carried
  // look survives.
  EXPECT_EQ(BRIDGE_HAIR, 4);
}

TEST_F(DressUpSceneTest, WithSoundOffStepsAndBurstsAreSilent) {
  MUSIC = 0;
  DressUpScene* scene = enter();
  for (const Category& c : kCategories)
    h.tapNode(c.button);
  for (const Category& c : kCategories)
    EXPECT_EQ(scene->*c.counter, 1) << c.button;
  // The member keeps only the last of these bursts, but all four are still children of the layer:
  // one each for hair, dress, necklace and bag.
  EXPECT_EQ(childrenNamed("itemParticle"), 4);
  // A single tap on the shoes makes two systems, one for each foot.
  EXPECT_EQ(childrenNamed("shoeParticleLeft") + childrenNamed("shoeParticleRight"), 2);
  EXPECT_TRUE(h.effects().empty());
}

// A phone: 1080 x 1920 pixels give a visible 576 x 1024, so scaleX is 0.75 and scaleY 1.
class NarrowDressUpSceneTest : public DressUpSceneTest {
 protected:
  // Passes the phone's surface on to the harness; everything else is inherited.
  NarrowDressUpSceneTest() : DressUpSceneTest({1080, 1920}) {}
};

TEST_F(NarrowDressUpSceneTest, LayersStretchTogetherWhileBurstsStayRound) {
  DressUpScene* scene = enter();
  // The expected values below are worked out with 0.75, so a different scale has to stop the test
  // here.
  ASSERT_FLOAT_EQ(scene->scaleX, 0.75f);
  for (const Look& look : kCreationLook) {
    eng::Node* node = h.node(look.node);
    EXPECT_FLOAT_EQ(node->scale().x, 0.75f) << look.node;
    EXPECT_FLOAT_EQ(node->scale().y, 1.0f) << look.node;
  }
  // Only x is scaled: 387.993 * 0.75 is about 290.99, while y keeps its design value.
  EXPECT_FLOAT_EQ(scene->hairLayer->position().x, 0.75f * 387.993f);
  EXPECT_FLOAT_EQ(scene->hairLayer->position().y, 726.647f);

  h.tapNode("shoesButton");
  for (eng::ParticleSystem* system : {scene->shoeParticleLeft, scene->shoeParticleRight}) {
    ASSERT_NE(system, nullptr);
    // A burst follows the scene's scale in its place but not in its size. Scaled by 0.75 by 1 it
    // would be squeezed into an oval.
    EXPECT_FLOAT_EQ(system->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(system->scale().y, 1.0f);
  }
  EXPECT_FLOAT_EQ(scene->shoeParticleRight->position().x, 0.75f * 449.891f);
  EXPECT_FLOAT_EQ(scene->shoeParticleRight->position().y, 48.7609f);
}

TEST_F(NarrowDressUpSceneTest, ThePulseGrowsByAFifthOfTheSceneScaleAndSettlesBack) {
  DressUpScene* scene = enter();
  h.tapNode("bagButton");
  // The pulse is at its top after 0.2 s: 1.2 times the scene's scale, so 0.9 by 1.2. The slack of
  // 0.02 allows for the peak falling between two frames.
  h.wait(0.2f);
  EXPECT_NEAR(scene->bagButton->scale().x, 1.2f * 0.75f, 0.02f);
  EXPECT_NEAR(scene->bagButton->scale().y, 1.2f, 0.02f);
  // A second tap at the peak starts a pulse of its own; both end on the scene's scale.
  h.tapNode("bagButton");
  // The tap counts although the first pulse is still running.
  EXPECT_EQ(scene->bagIndex, 2);
  // Long enough for both pulses to end. A second pulse that took the size it found as its base
  // would settle at about 0.9 by 1.2 instead of 0.75 by 1.
  h.wait(0.5f);
  EXPECT_FLOAT_EQ(scene->bagButton->scale().x, 0.75f);
  EXPECT_FLOAT_EQ(scene->bagButton->scale().y, 1.0f);
}

}  // namespace
