// The wardrobe: its layout, the carried make-up look, the five categories and their bursts, each
// kept as one table that one loop walks.
#include "dress_up_scene.h"

#include <span>

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "src/base/globals.h"
#include "src/base/layout.h"
#include "src/base/sound.h"

namespace game {

using DS = DressUpScene;
using Row = NodeRow<DressUpScene>;

// One wardrobe button and what it steps.
struct WardrobeCategory {
  eng::Sprite* DS::*button = nullptr;
  eng::Sprite* DS::*layer = nullptr;
  int DS::*counter = nullptr;
  int items = 0;
  const char* family = "";     // picture n is family + two digits + ".png"
  std::span<const Row> burst;  // new systems over the changed spot; earlier ones play on
};

namespace {

// clang-format off
// Drawing order among equal z-orders is the order of this table, so the face layers stack as
// listed and the full-figure overlays fall between them.
constexpr Row kLayout[] = {
  {.node = member<&DS::background>,       .name = "background",       .picture = "dressup_bg.png",              .at = {384, 512}},
  {.node = member<&DS::character>,        .name = "character",        .picture = "zaffi_dressup_character.png", .at = {365.031, 459.087}, .z = 2},
  {.node = member<&DS::eyeShadowLayer>,   .name = "eyeShadowLayer",   .picture = "dressup_eye_shadow_01.png",   .at = {383.001, 768.579}, .z = 2},
  {.node = member<&DS::eyeBackLayer>,     .name = "eyeBackLayer",     .picture = "dressup_eyeback.png",         .at = {365.031, 459.087}, .z = 2},
  {.node = member<&DS::onHandLayer>,      .name = "onHandLayer",      .picture = "vemko-dressup_on_hand.png",   .at = {365.031, 459.087}, .z = 3},
  {.node = member<&DS::lipsLayer>,        .name = "lipsLayer",        .picture = "dressup_lips_01.png",         .at = {382.003, 703.685}, .z = 2},
  {.node = member<&DS::eyeLayer>,         .name = "eyeLayer",         .picture = "dressup_eye_01.png",          .at = {382.003, 761.590}, .z = 2},
  {.node = member<&DS::blusherLayer>,     .name = "blusherLayer",     .picture = "dressup_blusher_01.png",      .at = {381.004, 719.659}, .z = 2},
  {.node = member<&DS::eyebrowLayer>,     .name = "eyebrowLayer",     .picture = "dressup_eyebrow_01.png",      .at = {382.003, 793.538}, .z = 2},
  {.node = member<&DS::eyelashLayer>,     .name = "eyelashLayer",     .picture = "dressup_eyelash_01.png",      .at = {381.004, 767.580}, .z = 2},
  {.node = member<&DS::hairLayer>,        .name = "hairLayer",        .picture = "dressup_hair_09.png",         .at = {387.993, 726.647}, .z = 6},
  {.node = member<&DS::sareeLayer>,       .name = "sareeLayer",       .picture = "dressup_saree_10.png",        .at = {371.021, 356.256}, .z = 4},
  {.node = member<&DS::necklaceLayer>,    .name = "necklaceLayer",    .picture = "dressup_necklace_01.png",     .at = {391.986, 613.833}, .z = 4},
  {.node = member<&DS::bagLayer>,         .name = "bagLayer",         .picture = "dressup_bag_01.png",          .at = {518.778, 677.728}, .z = 7},
  {.node = member<&DS::shoesLayer>,       .name = "shoesLayer",       .picture = "dressup_shoes_01.png",        .at = {398.975, 117.648}, .z = 3},
  {.node = member<&DS::dressupPanel>,     .name = "dressupPanel",     .picture = "dressup_pnl.png",             .at = {687.501, 461.083}, .z = 10, .control = true},
  {.node = member<&DS::hairstylesButton>, .name = "hairstylesButton", .picture = "dressup_hairstyles_btn.png",  .at = {690, 705},         .z = 50, .control = true},
  {.node = member<&DS::dressButton>,      .name = "dressButton",      .picture = "dressup_dress_btn.png",       .at = {690, 585},         .z = 50, .control = true},
  {.node = member<&DS::necklaceButton>,   .name = "necklaceButton",   .picture = "dressup_necklace_btn.png",    .at = {690, 465},         .z = 50, .control = true},
  {.node = member<&DS::bagButton>,        .name = "bagButton",        .picture = "dressup_bag_btn.png",         .at = {690, 345},         .z = 50, .control = true},
  {.node = member<&DS::shoesButton>,      .name = "shoesButton",      .picture = "dressup_shoes_btn.png",       .at = {690, 225},         .z = 50, .control = true},
};

// The carried hairstyle and the stepped ones are one family of pictures.
constexpr const char* kHairFamily = "dressup_hair_";

struct CarriedRow {
  const int* global = nullptr;
  eng::Sprite* DS::*layer = nullptr;
  const char* family = "";
};

// BRIDGE_EYELINER is absent on purpose: the full figure has no eyeliner layer.
constexpr CarriedRow kCarriedLook[] = {
  {.global = &BRIDGE_HAIR,      .layer = &DS::hairLayer,      .family = kHairFamily},
  {.global = &BRIDGE_EYES,      .layer = &DS::eyeLayer,       .family = "dressup_eye_"},
  {.global = &BRIDGE_EYEBROW,   .layer = &DS::eyebrowLayer,   .family = "dressup_eyebrow_"},
  {.global = &BRIDGE_EYELESH,   .layer = &DS::eyelashLayer,   .family = "dressup_eyelash_"},
  {.global = &BRIDGE_EYESHADOW, .layer = &DS::eyeShadowLayer, .family = "dressup_eye_shadow_"},
  {.global = &BRIDGE_LIPS,      .layer = &DS::lipsLayer,      .family = "dressup_lips_"},
  {.global = &BRIDGE_BLUZER,    .layer = &DS::blusherLayer,   .family = "dressup_blusher_"},
};
constexpr int kCarriedLooks = 9;

// Uniform scale scaleY, so a burst keeps its round shape on a squeezed screen.
constexpr int kBurstZ = 100;
// Particalhair
constexpr Row kHairBurst[] = {
  {.node = member<&DS::itemParticle>,      .name = "itemParticle",      .picture = "Hair_partical.plist",     .at = {359.041, 838.464}, .z = kBurstZ, .fit = Fit::Height},
};
// Particaldress
constexpr Row kDressBurst[] = {
  {.node = member<&DS::itemParticle>,      .name = "itemParticle",      .picture = "dress_change_part.plist", .at = {356.045, 594.864}, .z = kBurstZ, .fit = Fit::Height},
};
// ParticalNeckless
constexpr Row kNecklaceBurst[] = {
  {.node = member<&DS::itemParticle>,      .name = "itemParticle",      .picture = "star_blue.plist",         .at = {394.982, 611.836}, .z = kBurstZ, .fit = Fit::Height},
};
// ParticalBag
constexpr Row kBagBurst[] = {
  {.node = member<&DS::itemParticle>,      .name = "itemParticle",      .picture = "star_blue.plist",         .at = {517.780, 662.752}, .z = kBurstZ, .fit = Fit::Height},
};
// ParticalShoe
constexpr Row kShoeBurst[] = {
  {.node = member<&DS::shoeParticleLeft>,  .name = "shoeParticleLeft",  .picture = "star_blue.plist",         .at = {355.047, 50.7576}, .z = kBurstZ, .fit = Fit::Height},
  {.node = member<&DS::shoeParticleRight>, .name = "shoeParticleRight", .picture = "star_blue.plist",         .at = {449.891, 48.7609}, .z = kBurstZ, .fit = Fit::Height},
};

// Tested in this order on every touch end, each independently of the others.
constexpr WardrobeCategory kCategories[] = {
  {.button = &DS::hairstylesButton, .layer = &DS::hairLayer,     .counter = &DS::hairIndex,     .items = 9,  .family = kHairFamily,         .burst = kHairBurst},
  {.button = &DS::dressButton,      .layer = &DS::sareeLayer,    .counter = &DS::sareeIndex,    .items = 10, .family = "dressup_saree_",    .burst = kDressBurst},
  {.button = &DS::necklaceButton,   .layer = &DS::necklaceLayer, .counter = &DS::necklaceIndex, .items = 10, .family = "dressup_necklace_", .burst = kNecklaceBurst},
  {.button = &DS::bagButton,        .layer = &DS::bagLayer,      .counter = &DS::bagIndex,      .items = 10, .family = "dressup_bag_",      .burst = kBagBurst},
  {.button = &DS::shoesButton,      .layer = &DS::shoesLayer,    .counter = &DS::shoesIndex,    .items = 10, .family = "dressup_shoes_",    .burst = kShoeBurst},
};
// clang-format on

constexpr float kPulseSeconds = 0.2f;
constexpr float kPulseFactor = 1.2f;

// The carried look's picture for one layer, or none when the global holds no look of its family.
const char* carriedFamily(const CarriedRow& row) {
  const int look = *row.global;
  // 0 means never chosen; anything else outside the family is treated the same way.
  return look >= 1 && look <= kCarriedLooks ? row.family : nullptr;
}

}  // namespace

std::unique_ptr<eng::Scene> DressUpScene::createScene() {
  return Screen::createScene<DressUpScene>();
}

ScreenFiles DressUpScene::firstFiles() {
  ScreenFiles files;
  collectFiles<DressUpScene>(kLayout, files);
  for (const CarriedRow& row : kCarriedLook) {
    if (const char* family = carriedFamily(row))
      files.addPicture(numberedPicture(family, *row.global));
  }
  // What a tap on a category puts on: listed here, each is decoded during the fade rather than
  // in the frame of the tap that first shows it.
  for (const WardrobeCategory& category : kCategories) {
    for (int n = 1; n <= category.items; ++n)
      files.addPicture(numberedPicture(category.family, n));
  }
  addFrameFiles(kDressUpFrame, files);
  return files;
}

ActivityMap DressUpScene::activityMap() {
  ActivityMap map;
  for (const WardrobeCategory& category : kCategories) {
    const Row* button = findRow<DressUpScene>(kLayout, category.button);
    map.categories.push_back(
        {.opener = button->name, .openerAt = button->at, .looks = category.items});
  }
  return map;
}

std::unique_ptr<eng::Scene> DressUpScene::freshScene() const {
  return createScene();
}

bool DressUpScene::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("DressUpScene");
  registerKeyListener();
  readVisibleSize();
  buildLayout<DressUpScene>(*this, kLayout);
  applyCarriedLook();
  buildFrame();
  registerTouchListener();
  return true;
}

void DressUpScene::applyCarriedLook() {
  for (const CarriedRow& row : kCarriedLook) {
    if (const char* family = carriedFamily(row))
      (this->*row.layer)->setPicture(numberedPicture(family, *row.global));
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
  (this->*category.layer)->setPicture(numberedPicture(category.family, counter));
  buildLayout<DressUpScene>(*this, category.burst);
  Item_Sound();
}

}  // namespace game
