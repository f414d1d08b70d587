// The make-up activity: the heroine's face in close-up, a tool tray of four pages along the bottom
// and a side panel listing the open category's nine looks three at a time. A touched look goes on
// the face at once and is recorded for the wardrobe.
#pragma once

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

struct MakeUpCategory;
struct MakeUpOpening;
struct MakeUpToolLook;
struct MakeUpReleaseLook;

// Nine sprites numbered 1..9, as the looks they stand for.
using LookSprites = Numbered<eng::Sprite*, 1, 9>;

class MakeUpScene : public ActivityScene {
 public:
  MakeUpScene() : ActivityScene(kMakeUpFrame) {}

  // Scene factory: a new scene holding a new, built MakeUpScene.
  static std::unique_ptr<eng::Scene> createScene();
  // The files its build and first seconds show, from its tables.
  static ScreenFiles firstFiles();
  // Its tray pages, desk items and tools, from its tables.
  static ActivityMap activityMap();

  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;

  // The frame's functions this scene has.
  using ActivityScene::Items_Sounds;
  using ActivityScene::Next_MakeUp;
  using ActivityScene::TapSound;
  using ActivityScene::TapSound2;
  using ActivityScene::Tool_Sound;

  // The side panel coming in with a category's thumbnails, and going again.
  void SideDeskIn();
  void SideDeskOut();

  // Backdrop, tray, face sprites and the side panel.
  eng::Sprite* background = nullptr;
  eng::Sprite* toolPanel = nullptr;
  eng::Sprite* character = nullptr;
  eng::Sprite* teethLayer = nullptr;
  eng::Sprite* baseLips = nullptr;
  eng::Sprite* eyebrowShadow = nullptr;
  eng::Sprite* eyeLayer = nullptr;
  eng::Sprite* towel = nullptr;
  eng::Sprite* eyeBackLayer = nullptr;
  eng::Sprite* hairLayer = nullptr;
  eng::Sprite* sidePanel = nullptr;
  eng::Sprite* pageNextBtn = nullptr;
  eng::Sprite* pagePrevBtn = nullptr;
  eng::Sprite* sideUpArrow = nullptr;
  eng::Sprite* sideDownArrow = nullptr;

  LookSprites hairThumbs;
  LookSprites eyeThumbs;
  LookSprites eyelinerThumbs;
  LookSprites eyelinerLayers;
  int eyelinerChoice = 0;  // 0 none, else the look last chosen
  LookSprites eyeShadowThumbs;
  LookSprites eyeShadowLayers;
  int eyeShadowChoice = 0;
  LookSprites eyelashThumbs;
  LookSprites eyelashLayers;
  int eyelashChoice = 0;
  LookSprites eyebrowThumbs;
  LookSprites eyebrowLayers;
  int eyebrowChoice = 0;
  LookSprites blusherThumbs;
  LookSprites blusherLayers;
  int blusherChoice = 0;
  LookSprites lipstickThumbs;
  LookSprites lipsLayers;
  int lipsChoice = 0;

  // Tool codes: 1 eyeliner, 2 eye shadow, 3 eyelash, 4 eyebrow, 5 blusher, 6 lipstick; 0 none.
  int activeTool = 0;
  // The open category: 0 none, 1 hair, 2 eye colour, 3 eyeliner, 4 eye shadow, 5 eyelash,
  // 6 eyebrow, 7 blusher, 8 lipstick.
  int ITEM_STEP = 0;
  int loadedTool = 0;
  int trayPage = 0;  // 0..3

  eng::Sprite* hairDesk = nullptr;
  eng::Sprite* eyeDesk = nullptr;
  // The thumbnail page (1..3) on show while the category is open, else 0.
  int hairThumbPage = 0;
  int eyeThumbPage = 0;
  eng::Sprite* eyelinerDesk = nullptr;
  eng::Sprite* eyelinerBrush = nullptr;
  eng::Sprite* eyeShadowDesk = nullptr;
  eng::Sprite* eyeShadowPalette = nullptr;
  int eyeShadowThumbPage = 0;
  int eyelinerThumbPage = 0;
  eng::Sprite* eyelashDesk = nullptr;
  eng::Sprite* eyelashBrush = nullptr;
  eng::Sprite* eyebrowDesk = nullptr;
  int eyelashThumbPage = 0;
  int eyebrowThumbPage = 0;
  eng::Sprite* blusherDesk = nullptr;
  eng::Sprite* blusherBrush = nullptr;
  eng::Sprite* lipsDesk = nullptr;
  int blusherThumbPage = 0;
  int lipsThumbPage = 0;
  // 1 exactly while trayPage is 1, 2 or 3.
  int page1Open = 0;
  int page2Open = 0;
  int page3Open = 0;

  // The latest burst of each kind; older systems stay in the tree until the scene goes.
  eng::ParticleSystem* sparkleLeft = nullptr;
  eng::ParticleSystem* sparkleRight = nullptr;
  eng::ParticleSystem* hairParticles = nullptr;
  eng::ParticleSystem* lipsParticles = nullptr;
  eng::ParticleSystem* eyebrowParticles = nullptr;
  eng::ParticleSystem* eyelinerParticles = nullptr;

 protected:
  std::unique_ptr<eng::Scene> freshScene() const override;

 private:
  void resetState();
  // Whether touchPoint lies inside the node's current bounding box.
  bool hits(const eng::Node* node) const;

  void nextTrayPage();
  void previousTrayPage();
  void closeCategory();
  // Slides the tray from page `from` to page `to`, a neighbour.
  void turnTray(int from, int to);
  void pulse(eng::Sprite* arrow);
  void syncPageFlags();

  void nextThumbPage();
  void previousThumbPage();
  void showThumbPage(const MakeUpCategory& category, int page);
  void removeThumbs(const MakeUpCategory& category);
  void setSideArrows(int page);

  void openCategory(const MakeUpOpening& row);
  void toolLooks(const MakeUpToolLook& row);
  void releaseLooks(const MakeUpReleaseLook& row);
  void putBackTool();
  void bounce(eng::Sprite* node, eng::Vec2 raised, eng::Vec2 rest);
};

}  // namespace game
