// The wardrobe activity: the heroine full-figure in the carried make-up look, and five buttons
// that step her through hairstyles, dresses, necklaces, bags and shoes.
#pragma once

#include <memory>

#include "src/base/activity_map.h"
#include "src/base/screen_files.h"
#include "src/frame/scene_frame.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

namespace game {

struct WardrobeCategory;

class DressUpScene : public ActivityScene {
 public:
  DressUpScene() : ActivityScene(kDressUpFrame) {}

  // Scene factory: a new scene holding a new, built DressUpScene.
  static std::unique_ptr<eng::Scene> createScene();
  // The files its build and first seconds show, from its tables: the layout, the look carried
  // in the BRIDGE_* globals as they stand, and the frame.
  static ScreenFiles firstFiles();
  // Its five categories, from its tables; it has no tray and no tools.
  static ActivityMap activityMap();

  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;

  // The frame's sounds this scene has.
  using ActivityScene::Item_Sound;
  using ActivityScene::TapSound;
  using ActivityScene::TapSound2;

  // The layout, in drawing order.
  eng::Sprite* background = nullptr;
  eng::Sprite* character = nullptr;
  eng::Sprite* eyeShadowLayer = nullptr;
  eng::Sprite* eyeBackLayer = nullptr;
  eng::Sprite* onHandLayer = nullptr;
  eng::Sprite* lipsLayer = nullptr;
  eng::Sprite* eyeLayer = nullptr;
  eng::Sprite* blusherLayer = nullptr;
  eng::Sprite* eyebrowLayer = nullptr;
  eng::Sprite* eyelashLayer = nullptr;
  eng::Sprite* hairLayer = nullptr;
  eng::Sprite* sareeLayer = nullptr;
  eng::Sprite* necklaceLayer = nullptr;
  eng::Sprite* bagLayer = nullptr;
  eng::Sprite* shoesLayer = nullptr;
  eng::Sprite* dressupPanel = nullptr;
  eng::Sprite* hairstylesButton = nullptr;
  eng::Sprite* dressButton = nullptr;
  eng::Sprite* necklaceButton = nullptr;
  eng::Sprite* bagButton = nullptr;
  eng::Sprite* shoesButton = nullptr;

  // 0 until the category's first tap, then the number of the item its layer shows.
  int hairIndex = 0;
  int sareeIndex = 0;
  int necklaceIndex = 0;
  int bagIndex = 0;
  int shoesIndex = 0;

  // The latest bursts; older ones stay in the tree until the scene goes.
  eng::ParticleSystem* itemParticle = nullptr;
  eng::ParticleSystem* shoeParticleLeft = nullptr;
  eng::ParticleSystem* shoeParticleRight = nullptr;

 protected:
  std::unique_ptr<eng::Scene> freshScene() const override;

 private:
  void applyCarriedLook();
  void itemStep(const WardrobeCategory& category);
};

}  // namespace game
