// The spa: the heroine's face in the middle, a tool panel of seven tray pages along the bottom,
// and the tools that wash, pluck, squeeze, steam, soothe and powder the face.
#pragma once

#include <array>
#include <memory>

#include "src/base/activity_map.h"
#include "src/base/numbered.h"
#include "src/base/screen_files.h"
#include "src/frame/scene_frame.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

namespace game {

namespace spa {
struct SpaPageTurn;
}

class SpaScene : public ActivityScene {
 public:
  SpaScene() : ActivityScene(kSpaFrame) {}
  // Stops a shower sound still looping when the engine releases the scene.
  ~SpaScene() override;

  // Scene factory: a new scene holding a new, built SpaScene.
  static std::unique_ptr<eng::Scene> createScene();
  // The files its build and first seconds show, from its tables.
  static ScreenFiles firstFiles();
  // Its tray pages and tools with their rest places and working points, from its tables.
  static ActivityMap activityMap();

  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;

  // The frame's functions this scene has.
  using ActivityScene::Next_MakeUp;
  using ActivityScene::TapSound2;

  // --- state --------------------------------------------------------------------------------
  int heldTool = 0;     // code of the tool being dragged, 0 when none
  int trayPage = 1;     // 1..7
  int pageCounter = 0;  // 0..6, moved by the arrows
  int soapMaskDone = 0;
  int lotionMask1Done = 0;
  int lotionMask2Done = 0;
  int lotionMask3Done = 0;
  int showerSoundOn1 = 0;
  int showerSoundOn2 = 0;
  int showerSoundOn3 = 0;
  int showerSoundOn4 = 0;
  unsigned showerSoundId1 = 0;
  unsigned showerSoundId2 = 0;
  unsigned showerSoundId3 = 0;
  unsigned showerSoundId4 = 0;
  int pimpleIndex = 0;  // the pimple being removed, 0 when none
  Numbered<int, 1, 6> pimpleRemoved;
  Numbered<int, 1, 6> shadowCleared;
  int cucumbersDone = 0;
  int darkSpotsDone = 0;
  int steamerReady = 1;
  eng::Sprite* magnifyer = nullptr;
  eng::ParticleSystem* cleanStars = nullptr;
  eng::ParticleSystem* steamStars = nullptr;

  // --- nodes, in the order they are built ---------------------------------------------------
  eng::Sprite* bg = nullptr;
  eng::Sprite* character = nullptr;
  eng::Sprite* lips = nullptr;
  eng::Sprite* headTowel = nullptr;
  eng::Sprite* eyes041 = nullptr;
  eng::Sprite* eyes042 = nullptr;
  eng::Sprite* closeEyes = nullptr;
  eng::Sprite* dirtyFace = nullptr;
  eng::Sprite* dirtyFace2 = nullptr;
  eng::Sprite* eyebrow = nullptr;
  std::array<eng::Sprite*, 8> cuts{};
  eng::Sprite* soapMask = nullptr;
  eng::Sprite* lotionMask1 = nullptr;
  eng::Sprite* lotionMask2 = nullptr;
  eng::Sprite* lotionMask3 = nullptr;
  eng::Sprite* toolPanel = nullptr;
  eng::Sprite* shopTray = nullptr;
  eng::Sprite* soapDown = nullptr;
  eng::Sprite* soapUp = nullptr;
  eng::ParticleSystem* showerWater1 = nullptr;
  eng::Sprite* shower1 = nullptr;
  eng::Sprite* showerBack = nullptr;
  eng::Sprite* towel1 = nullptr;
  eng::Sprite* towelOpen1 = nullptr;
  eng::Sprite* pageNextBtn = nullptr;
  eng::Sprite* pagePrevBtn = nullptr;
  eng::Sprite* lotion1 = nullptr;
  eng::Sprite* lotionApplier1 = nullptr;
  eng::ParticleSystem* showerWater2 = nullptr;
  eng::Sprite* shower2 = nullptr;
  eng::Sprite* towel2 = nullptr;
  eng::Sprite* towelOpen2 = nullptr;
  eng::Sprite* lotion2 = nullptr;
  eng::Sprite* lotionApplier2 = nullptr;
  eng::ParticleSystem* showerWater3 = nullptr;
  eng::Sprite* shower3 = nullptr;
  eng::Sprite* towel3 = nullptr;
  eng::Sprite* towelOpen3 = nullptr;
  eng::Sprite* lotion3 = nullptr;
  eng::Sprite* lotionApplier3 = nullptr;
  eng::ParticleSystem* showerWater4 = nullptr;
  eng::Sprite* shower4 = nullptr;
  eng::Sprite* towel4 = nullptr;
  eng::Sprite* towelOpen4 = nullptr;
  eng::Sprite* twizzer = nullptr;
  eng::Sprite* pimpleRemoverOnDesk = nullptr;
  eng::Sprite* pimpleHand = nullptr;
  eng::Sprite* cukeTray = nullptr;
  eng::Sprite* cuke1 = nullptr;
  eng::Sprite* cuke2 = nullptr;
  eng::Sprite* steamer = nullptr;
  eng::ParticleSystem* smoke = nullptr;
  eng::Sprite* cukeTake1 = nullptr;
  eng::Sprite* cukeTake2 = nullptr;
  eng::Sprite* darkspot1 = nullptr;
  eng::Sprite* darkspot2 = nullptr;
  eng::Sprite* eyePouch1 = nullptr;
  eng::Sprite* eyePouch2 = nullptr;
  eng::Sprite* darkspotTray = nullptr;
  eng::Sprite* darkspotDesk1 = nullptr;
  eng::Sprite* darkspotDesk2 = nullptr;
  eng::Sprite* powderDesk = nullptr;
  eng::Sprite* powderBrush = nullptr;
  eng::Sprite* dottSprite = nullptr;
  eng::Sprite* pimpleDott = nullptr;
  eng::Sprite* twizzerDott = nullptr;
  eng::Sprite* cukeDott1 = nullptr;
  eng::Sprite* cukeDott2 = nullptr;
  eng::Sprite* pouchDott1 = nullptr;
  eng::Sprite* pouchDott2 = nullptr;
  eng::Sprite* watchMain = nullptr;
  eng::Sprite* watchSecond = nullptr;
  eng::Sprite* watchCenter = nullptr;
  Numbered<eng::Sprite*, 1, 6> pimples;
  Numbered<eng::Sprite*, 1, 6> acneShadows;
  std::array<eng::Sprite*, 10> waterDrops{};

  // --- washing ------------------------------------------------------------------------------
  void ParticalCleanStars();

  // --- tweezers, pimples, powder ------------------------------------------------------------
  void loadparticals();
  void pimple_remove_method(float dt);
  void pimple_show_method(float dt);
  void pimple_resume_method(float dt);

  // --- steamer and eyes ----------------------------------------------------------------------
  void Steamer_Method(float dt);
  void ParticalWhiteStars(float dt);
  void ShowOpenEye(float dt);

 protected:
  std::unique_ptr<eng::Scene> freshScene() const override;

 private:
  // Tray.
  void pressNextArrow();
  void pressPrevArrow();
  void squash(eng::Node* arrow);
  void turnTray(const spa::SpaPageTurn& turn);

  // Washing tools; `row` is the washing page − 1.
  void pickWashingTools(int row);
  void rubMoved(int row);
  void rubEnded(int row);
  void showerMoved(int row);
  void showerEnded(int row);
  void towelMoved(int row);
  void towelEnded(int row);
  // Stops the looping sound of every shower that is no longer the held tool.
  void silenceShowersNotHeld();

  // The held tool's branch of a touch's move or end, over the tool's row.
  enum class TouchStep { Move, End };
  void runHeldTool(TouchStep step);

  // Tweezers, pimple tool and powder brush (they have one row each).
  void tweezersMoved(int);
  void tweezersEnded(int);
  void pimpleToolMoved(int);
  void pimpleToolEnded(int);
  void powderMoved(int);
  void powderEnded(int);

  // The four items laid on the eyes: 0, 1 the cucumbers, 2, 3 the creams. Set 0 is the
  // cucumbers' pair, set 1 the creams'.
  void eyeItemMoved(int item);
  void eyeItemEnded(int item);
  void layOnEye(int item);
  // Once both items of a set are laid: the watch turns, then they come off.
  void runWatch(int set);
  void takeOffEyes(int set);
  void steamerMoved(int);
  void steamerEnded(int);

  // Helpers shared by the tools.
  bool touched(const eng::Node* node) const;
  static bool meets(const eng::Node* a, const eng::Node* b);
  eng::Vec2 nearTouch(float dx, float dy) const { return touchPoint + design(dx, dy); }
  eng::Vec2 nearTouch(eng::Vec2 offset) const { return touchPoint + design(offset); }
  void openEyes();
  void shutEyes();
};

}  // namespace game
