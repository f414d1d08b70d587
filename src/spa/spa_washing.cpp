// The washing tools of tray pages 1 to 4: soap and lotions rubbed on, showers that wash them off
// and wet the face, towels that dry it, and the star burst of a finished step. The four pages are
// one table; the soap's differences from the lotions are columns of it.
#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/audio.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tools.h"
#include "src/base/globals.h"
#include "src/base/sound.h"

namespace game {

namespace {

using S = SpaScene;
using spa::ToolKind;

struct WashPage {
  int page;
  eng::Sprite* S::*layer;  // built by the rub tool, washed off by the shower
  int S::*done;

  // Rubbing: the soap, or the page's lotion applier.
  int rubCode;
  eng::Sprite* S::*rubArea;
  eng::Sprite* S::*rubAreaToo;  // a second node that picks it up, or none
  eng::Sprite* S::*rubInHand;
  eng::Sprite* S::*rubLeftBehind;  // hidden while the tool is in the hand, or none
  bool rubJumpsToFinger;           // already at the finger when picked up
  bool rubKeepsPage;               // moving it sets trayPage to this page
  eng::Vec2 rubRest;
  bool rubSlidesHome;  // slides back to its rest place, rather than jumping there

  // Showering.
  int showerCode;
  eng::Sprite* S::*shower;
  eng::ParticleSystem* S::*water;
  bool showerHidesOpenEyes;
  int S::*soundOn;
  unsigned S::*soundId;

  // Drying.
  int towelCode;
  eng::Sprite* S::*towel;
  eng::Sprite* S::*towelInHand;
  float towelFallY;
};

// clang-format off
const WashPage kWashPages[] = {
  {1, &S::soapMask, &S::soapMaskDone,
   1, &S::soapDown, nullptr, &S::soapUp, &S::soapDown, false, false, {50000, 50000}, false,
   2, &S::shower1, &S::showerWater1, false, &S::showerSoundOn1, &S::showerSoundId1,
   3, &S::towel1, &S::towelOpen1, -1000},
  {2, &S::lotionMask1, &S::lotionMask1Done,
   4, &S::lotion1, &S::lotionApplier1, &S::lotionApplier1, nullptr, true, true, {200, 120}, true,
   5, &S::shower2, &S::showerWater2, true, &S::showerSoundOn2, &S::showerSoundId2,
   6, &S::towel2, &S::towelOpen2, -600},
  {3, &S::lotionMask2, &S::lotionMask2Done,
   7, &S::lotion2, &S::lotionApplier2, &S::lotionApplier2, nullptr, true, true, {200, 120}, true,
   8, &S::shower3, &S::showerWater3, false, &S::showerSoundOn3, &S::showerSoundId3,
   9, &S::towel3, &S::towelOpen3, -600},
  {4, &S::lotionMask3, &S::lotionMask3Done,
   101, &S::lotion3, &S::lotionApplier3, &S::lotionApplier3, nullptr, true, true, {200, 120}, true,
   102, &S::shower4, &S::showerWater4, false, &S::showerSoundOn4, &S::showerSoundId4,
   103, &S::towel4, &S::towelOpen4, -600},
};
// clang-format on

constexpr int kInHandZ = 500;
constexpr int kShowerBackZ = 600;
constexpr int kShowerWaterZ = 550;
constexpr int kLayerOnFaceZ = 3;  // above the heroine, below eyes, dark circles, brows and dirt
constexpr int kLayerStep = 3;
constexpr int kDirtStep = 4;
constexpr int kDirtClearBelow = 5;
constexpr int kDropStep = 3;
constexpr int kDropSnapBelow = 245;
constexpr int kFull = 255;
constexpr float kToolBackSeconds = 0.3f;
constexpr eng::Vec2 kJetParked{2000, 2000};  // layer point, as it stands

}  // namespace

namespace spa {

ToolRef washingTool(int code) {
  for (int row = 0; row < static_cast<int>(std::size(kWashPages)); ++row) {
    const WashPage& page = kWashPages[row];
    if (code == page.rubCode) return {ToolKind::Rub, row};
    if (code == page.showerCode) return {ToolKind::Shower, row};
    if (code == page.towelCode) return {ToolKind::Towel, row};
  }
  return {};
}

}  // namespace spa

void SpaScene::pickWashingTools(int row) {
  const WashPage& p = kWashPages[row];
  if (touched(this->*p.rubArea) || (p.rubAreaToo && touched(this->*p.rubAreaToo))) {
    eng::Sprite* tool = this->*p.rubInHand;
    tool->setDepth(kInHandZ);
    if (p.rubJumpsToFinger) tool->setPosition(touchPoint);
    heldTool = p.rubCode;
  }
  if (touched(this->*p.shower)) {
    showerBack->setDepth(kShowerBackZ);
    (this->*p.water)->setDepth(kShowerWaterZ);
    heldTool = p.showerCode;
  }
  if (touched(this->*p.towel)) {
    eng::Sprite* towel = this->*p.towelInHand;
    towel->setDepth(kInHandZ);
    heldTool = p.towelCode;
    towel->setPosition(touchPoint);
    closeEyes->setVisible(true);
    playSound("towel touch.mp3");
  }
}

void SpaScene::rubMoved(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* tool = this->*p.rubInHand;
  eng::Sprite* layer = this->*p.layer;
  if (p.rubKeepsPage) trayPage = p.page;
  if (p.rubLeftBehind) (this->*p.rubLeftBehind)->setVisible(false);
  tool->setPosition(touchPoint);
  closeEyes->setVisible(true);
  layer->setDepth(kLayerOnFaceZ);

  if (!touched(layer) || !meets(tool, layer)) return;
  if (layer->opacity() == kFull) {
    this->*p.done = 1;
    return;
  }
  layer->setOpacity(std::min(kFull, layer->opacity() + kLayerStep));
  if (layer->opacity() == kFull) ParticalCleanStars();
}

void SpaScene::rubEnded(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* tool = this->*p.rubInHand;
  if (p.rubLeftBehind) (this->*p.rubLeftBehind)->setVisible(true);
  if (p.rubSlidesHome)
    tool->play(eng::slowIn(eng::moveTo(kToolBackSeconds, design(p.rubRest))));
  else
    tool->setPosition(design(p.rubRest));
  heldTool = 0;
  openEyes();
}

void SpaScene::showerMoved(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* layer = this->*p.layer;
  trayPage = p.page;
  (this->*p.shower)->setVisible(false);
  showerBack->setVisible(true);
  showerBack->setPosition(nearTouch(-20, 45));
  (this->*p.water)->setPosition(nearTouch(-50, 78));
  if (p.showerHidesOpenEyes) eyes041->setVisible(false);
  closeEyes->setVisible(true);

  if (MUSIC == 1 && this->*p.soundOn == 0) {
    this->*p.soundOn = 1;
    this->*p.soundId = eng::audio().playSound("Shower.mp3", true, 1.0f, 0.0f, 1.0f);
  }
  const bool overLayer = touched(layer);
  if (overLayer) layer->setOpacity(std::max(0, layer->opacity() - kLayerStep));

  const bool allApplied =
      soapMaskDone == 1 && lotionMask1Done == 1 && lotionMask2Done == 1 && lotionMask3Done == 1;
  if (allApplied && touched(dirtyFace)) {
    const int dirt = dirtyFace->opacity();
    dirtyFace->setOpacity(dirt < kDirtClearBelow ? 0 : dirt - kDirtStep);
  }
  if (overLayer) {
    for (eng::Sprite* drop : waterDrops) {
      const int wet = drop->opacity();
      drop->setOpacity(wet < kDropSnapBelow ? wet + kDropStep : kFull);
    }
  }
}

void SpaScene::showerEnded(int row) {
  const WashPage& p = kWashPages[row];
  (this->*p.shower)->setVisible(true);
  showerBack->setVisible(false);
  (this->*p.water)->setPosition(kJetParked);
  heldTool = 0;
  openEyes();
  if (this->*p.soundOn == 1) {
    this->*p.soundOn = 0;
    eng::audio().stopSound(this->*p.soundId);
  }
}

void SpaScene::silenceShowersNotHeld() {
  for (const WashPage& p : kWashPages) {
    if (heldTool == p.showerCode || this->*p.soundOn != 1) continue;
    this->*p.soundOn = 0;
    eng::audio().stopSound(this->*p.soundId);
  }
}

void SpaScene::towelMoved(int row) {
  const WashPage& p = kWashPages[row];
  trayPage = p.page;
  (this->*p.towelInHand)->setPosition(touchPoint);
  for (eng::Sprite* drop : waterDrops) {
    if (drop->opacity() == 0) break;
    drop->setOpacity(std::max(0, drop->opacity() - kDropStep));
    if (drop->opacity() == 0) ParticalCleanStars();
  }
}

void SpaScene::towelEnded(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* towel = this->*p.towelInHand;
  const eng::Vec2 fallen{towel->position().x, p.towelFallY * scaleY};
  towel->play(eng::slowIn(eng::moveTo(kToolBackSeconds, fallen)));
  heldTool = 0;
  openEyes();
}

void SpaScene::ParticalCleanStars() {
  cleanStars = addParticles("cleanStars", "Clean Stars.plist", design(384, 490), 100);
  cleanStars->setScale(scaleY);
}

}  // namespace game
