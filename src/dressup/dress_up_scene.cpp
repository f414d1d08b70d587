// The wardrobe: its layout, the carried make-up look, the five categories and their bursts, each
// kept as one table that one loop walks.
#include "dress_up_scene.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "src/app/globals.h"
#include "src/app/sound.h"

namespace game {

// One wardrobe button and what it steps.
struct WardrobeCategory {
  eng::Sprite* DressUpScene::*button;
  eng::Sprite* DressUpScene::*layer;
  int DressUpScene::*counter;
  int items;
  const char* family;  // picture n is family + two digits + ".png"
  void (DressUpScene::*burst)();
};

// The particle systems one burst method makes, all from one file.
struct WardrobeBurst {
  struct System {
    eng::Vec2 at;  // design point
    eng::ParticleSystem* DressUpScene::*member;
    const char* name;
  };
  const char* file;
  System systems[2];  // a second system only where it has a member
};

namespace {

struct LayoutRow {
  eng::Sprite* DressUpScene::*member;
  const char* name;
  const char* picture;
  eng::Vec2 at;
  int z;
};

using DS = DressUpScene;

// Drawing order among equal z-orders is the order of this table, so the face layers stack as
// listed and the full-figure overlays fall between them.
const std::array<LayoutRow, 21> kLayout = {{
    {&DS::background, "background", "dressup_bg.png", {384, 512}, 0},
    {&DS::character, "character", "zaffi_dressup_character.png", {365.031, 459.087}, 2},
    {&DS::eyeShadowLayer, "eyeShadowLayer", "dressup_eye_shadow_01.png", {383.001, 768.579}, 2},
    {&DS::eyeBackLayer, "eyeBackLayer", "dressup_eyeback.png", {365.031, 459.087}, 2},
    {&DS::onHandLayer, "onHandLayer", "vemko-dressup_on_hand.png", {365.031, 459.087}, 3},
    {&DS::lipsLayer, "lipsLayer", "dressup_lips_01.png", {382.003, 703.685}, 2},
    {&DS::eyeLayer, "eyeLayer", "dressup_eye_01.png", {382.003, 761.590}, 2},
    {&DS::blusherLayer, "blusherLayer", "dressup_blusher_01.png", {381.004, 719.659}, 2},
    {&DS::eyebrowLayer, "eyebrowLayer", "dressup_eyebrow_01.png", {382.003, 793.538}, 2},
    {&DS::eyelashLayer, "eyelashLayer", "dressup_eyelash_01.png", {381.004, 767.580}, 2},
    {&DS::hairLayer, "hairLayer", "dressup_hair_09.png", {387.993, 726.647}, 6},
    {&DS::sareeLayer, "sareeLayer", "dressup_saree_10.png", {371.021, 356.256}, 4},
    {&DS::necklaceLayer, "necklaceLayer", "dressup_necklace_01.png", {391.986, 613.833}, 4},
    {&DS::bagLayer, "bagLayer", "dressup_bag_01.png", {518.778, 677.728}, 7},
    {&DS::shoesLayer, "shoesLayer", "dressup_shoes_01.png", {398.975, 117.648}, 3},
    {&DS::dressupPanel, "dressupPanel", "dressup_pnl.png", {687.501, 461.083}, 10},
    {&DS::hairstylesButton, "hairstylesButton", "dressup_hairstyles_btn.png", {690, 705}, 50},
    {&DS::dressButton, "dressButton", "dressup_dress_btn.png", {690, 585}, 50},
    {&DS::necklaceButton, "necklaceButton", "dressup_necklace_btn.png", {690, 465}, 50},
    {&DS::bagButton, "bagButton", "dressup_bag_btn.png", {690, 345}, 50},
    {&DS::shoesButton, "shoesButton", "dressup_shoes_btn.png", {690, 225}, 50},
}};

// The carried hairstyle and the stepped ones are one family of pictures.
constexpr const char* kHairFamily = "dressup_hair_";

struct CarriedRow {
  const int* global;
  eng::Sprite* DressUpScene::*layer;
  const char* family;
};

// BRIDGE_EYELINER is absent on purpose: the full figure has no eyeliner layer.
const std::array<CarriedRow, 7> kCarriedLook = {{
    {&BRIDGE_HAIR, &DS::hairLayer, kHairFamily},
    {&BRIDGE_EYES, &DS::eyeLayer, "dressup_eye_"},
    {&BRIDGE_EYEBROW, &DS::eyebrowLayer, "dressup_eyebrow_"},
    {&BRIDGE_EYELESH, &DS::eyelashLayer, "dressup_eyelash_"},
    {&BRIDGE_EYESHADOW, &DS::eyeShadowLayer, "dressup_eye_shadow_"},
    {&BRIDGE_LIPS, &DS::lipsLayer, "dressup_lips_"},
    {&BRIDGE_BLUZER, &DS::blusherLayer, "dressup_blusher_"},
}};
constexpr int kCarriedLooks = 9;

// Tested in this order on every touch end, each independently of the others.
const std::array<WardrobeCategory, 5> kCategories = {{
    {&DS::hairstylesButton, &DS::hairLayer, &DS::hairIndex, 9, kHairFamily, &DS::Particalhair},
    {&DS::dressButton, &DS::sareeLayer, &DS::sareeIndex, 10, "dressup_saree_", &DS::Particaldress},
    {&DS::necklaceButton, &DS::necklaceLayer, &DS::necklaceIndex, 10, "dressup_necklace_",
     &DS::ParticalNeckless},
    {&DS::bagButton, &DS::bagLayer, &DS::bagIndex, 10, "dressup_bag_", &DS::ParticalBag},
    {&DS::shoesButton, &DS::shoesLayer, &DS::shoesIndex, 10, "dressup_shoes_", &DS::ParticalShoe},
}};

enum BurstRow { kHairBurst, kDressBurst, kNecklaceBurst, kBagBurst, kShoeBurst };

const std::array<WardrobeBurst, 5> kBursts = {{
    {"Hair_partical.plist", {{{359.041, 838.464}, &DS::itemParticle, "itemParticle"}}},
    {"dress_change_part.plist", {{{356.045, 594.864}, &DS::itemParticle, "itemParticle"}}},
    {"star_blue.plist", {{{394.982, 611.836}, &DS::itemParticle, "itemParticle"}}},
    {"star_blue.plist", {{{517.780, 662.752}, &DS::itemParticle, "itemParticle"}}},
    {"star_blue.plist",
     {{{355.047, 50.7576}, &DS::shoeParticleLeft, "shoeParticleLeft"},
      {{449.891, 48.7609}, &DS::shoeParticleRight, "shoeParticleRight"}}},
}};

constexpr int kBurstZ = 100;
constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseFactor = 1.2f;

std::string familyPicture(const char* family, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return std::string(family) + digits + ".png";
}

}  // namespace

std::unique_ptr<eng::Scene> DressUpScene::createScene() {
  return Screen::createScene<DressUpScene>();
}

std::unique_ptr<eng::Scene> DressUpScene::freshScene() const {
  return createScene();
}

bool DressUpScene::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("DressUpScene");
  registerKeyListener();
  readVisibleSize();
  buildLayout();
  applyCarriedLook();
  buildFrame();
  registerTouchListener();
  return true;
}

void DressUpScene::buildLayout() {
  for (const LayoutRow& row : kLayout)
    this->*row.member = addSprite(row.name, row.picture, row.at, row.z);
}

void DressUpScene::applyCarriedLook() {
  for (const CarriedRow& row : kCarriedLook) {
    int look = *row.global;
    // 0 means never chosen; anything else outside the family is treated the same way.
    if (look >= 1 && look <= kCarriedLooks)
      (this->*row.layer)->setPicture(familyPicture(row.family, look));
  }
}

bool DressUpScene::onTouchBegan(const eng::Touch& touch) {
  setTouchPoint(touch);
  foldSettingsIfOpen();
  return true;
}

void DressUpScene::onTouchMoved(const eng::Touch& touch) {
  setTouchPoint(touch);
}

void DressUpScene::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("X==>%f,Y==%f", touchPoint.x, touchPoint.y);
  // Only where the touch ends counts; a point inside two boxes steps both.
  for (const WardrobeCategory& category : kCategories) {
    if ((this->*category.button)->box().contains(touchPoint)) itemStep(category);
  }
}

void DressUpScene::itemStep(const WardrobeCategory& category) {
  // A new pulse every tap, even over one still running.
  (this->*category.button)
      ->play(
          eng::sequence(eng::scaleTo(kPulseSeconds, kPulseFactor * scaleX, kPulseFactor * scaleY),
                        eng::scaleTo(kPulseSeconds, scaleX, scaleY)));
  int& counter = this->*category.counter;
  ++counter;
  if (counter < 1 || counter > category.items) counter = 1;
  (this->*category.layer)->setPicture(familyPicture(category.family, counter));
  (this->*category.burst)();
  Item_Sound();
}

void DressUpScene::Particalhair() {
  burst(kBursts[kHairBurst]);
}
void DressUpScene::Particaldress() {
  burst(kBursts[kDressBurst]);
}
void DressUpScene::ParticalNeckless() {
  burst(kBursts[kNecklaceBurst]);
}
void DressUpScene::ParticalBag() {
  burst(kBursts[kBagBurst]);
}
void DressUpScene::ParticalShoe() {
  burst(kBursts[kShoeBurst]);
}

void DressUpScene::burst(const WardrobeBurst& row) {
  for (const WardrobeBurst::System& spot : row.systems) {
    if (!spot.member) continue;
    eng::ParticleSystem* system = addParticles(spot.name, row.file, design(spot.at), kBurstZ);
    // Uniform scales, the last one winning: a burst ends at scaleY on both axes rather than at
    // the sprites' (scaleX, scaleY), so it keeps its round shape on a squeezed screen.
    system->setScale(scaleX);
    system->setScale(scaleY);
    // The previous system keeps playing; only the pointer moves on.
    this->*spot.member = system;
  }
}

}  // namespace game
