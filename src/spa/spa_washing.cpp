// The washing tools of tray pages 1 to 4: soap and lotions rubbed on, showers that wash them off
// and wet the face, towels that dry it, and the star burst of a finished step. Each function works
// over one washing page's row (spa_tables.cpp).
#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/audio.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tables.h"
#include "spa_tools.h"
#include "src/base/globals.h"
#include "src/base/sound.h"

namespace game {

using namespace spa;

namespace {

constexpr int kInHandZ = 500;
constexpr int kShowerBackZ = 600;
constexpr int kShowerWaterZ = 550;
constexpr int kLayerOnFaceZ = 3;  // above the heroine, below eyes, dark circles, brows and dirt
constexpr int kLayerStep = 3;
constexpr int kDirtStep = 4;
// Cutoff that keeps the fade from going negative: from 255, steps of 4 lead down to 7, then 3, and
// the next move sets 0 instead of -1.
constexpr int kDirtClearBelow = 5;
constexpr int kDropStep = 3;
// From here a drop jumps straight to full: starting at 0, steps of 3 reach 243, then 246, and the
// next move sets 255.
constexpr int kDropSnapBelow = 245;
constexpr int kFull = 255;
constexpr float kToolBackSeconds = 0.3f;
constexpr eng::Vec2 kJetParked{2000, 2000};  // layer point, as it stands

}  // namespace

namespace spa {

ToolRef washingTool(int code) {
  for (int row = 0; row < static_cast<int>(kWashPages.size()); ++row) {
    const WashPage& page = kWashPages[row];
    if (code == page.rub.code) return {ToolKind::Rub, row};
    if (code == page.shower.code) return {ToolKind::Shower, row};
    if (code == page.towel.code) return {ToolKind::Towel, row};
  }
  return {};
}

}  // namespace spa

// The three tests are independent and each hit overwrites heldTool, so on overlapping nodes the
// towel wins over the shower and the shower over the rub tool.
void SpaScene::pickWashingTools(int row) {
  const WashPage& p = kWashPages[row];
  if (touched(this->*p.rub.area) || (p.rub.areaToo && touched(this->*p.rub.areaToo))) {
    eng::Sprite* tool = this->*p.rub.inHand;
    tool->setDepth(kInHandZ);
    if (p.rub.jumpsToFinger) tool->setPosition(touchPoint);
    heldTool = p.rub.code;
  }
  if (touched(this->*p.shower.shower)) {
    // Only depths change at pick-up; showerMoved swaps the shower for showerBack and brings the
    // water to the finger.
    showerBack->setDepth(kShowerBackZ);
    (this->*p.shower.water)->setDepth(kShowerWaterZ);
    heldTool = p.shower.code;
  }
  if (touched(this->*p.towel.towel)) {
    eng::Sprite* towel = this->*p.towel.inHand;
    towel->setDepth(kInHandZ);
    heldTool = p.towel.code;
    towel->setPosition(touchPoint);
    closeEyes->setVisible(true);
    playSound("towel touch.mp3");
  }
}

// Each move over the face layer adds 3 to its opacity, so a bare layer needs 85 moves to reach
// 255. The move that fills it fires the stars; the page's done flag is set by the next move over
// the full layer.
void SpaScene::rubMoved(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* tool = this->*p.rub.inHand;
  eng::Sprite* layer = this->*p.layer;
  if (p.rub.keepsPage) trayPage = p.page;
  if (p.rub.leftBehind) (this->*p.rub.leftBehind)->setVisible(false);
  tool->setPosition(touchPoint);
  closeEyes->setVisible(true);
  layer->setDepth(kLayerOnFaceZ);

  // Both must hold: the finger on the layer and the tool's node meeting it.
  if (!touched(layer) || !meets(tool, layer)) return;
  if (layer->opacity() == kFull) {
    this->*p.done = 1;
    return;
  }
  // The clamp matters because fullness is tested by equality: a half-washed layer at 253 would
  // otherwise go to 256 and miss kFull.
  layer->setOpacity(std::min(kFull, layer->opacity() + kLayerStep));
  if (layer->opacity() == kFull) ParticalCleanStars();
}

void SpaScene::rubEnded(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* tool = this->*p.rub.inHand;
  if (p.rub.leftBehind) (this->*p.rub.leftBehind)->setVisible(true);
  if (p.rub.slidesHome)
    tool->play(eng::slowIn(eng::moveTo(kToolBackSeconds, design(p.rub.rest))));
  else
    tool->setPosition(design(p.rub.rest));
  heldTool = 0;
  openEyes();
}

// Works on three things at once: the page's layer fades, the water drops appear, and, once all
// four layers have been applied, the dirt fades too.
void SpaScene::showerMoved(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* layer = this->*p.layer;
  trayPage = p.page;
  (this->*p.shower.shower)->setVisible(false);
  showerBack->setVisible(true);
  showerBack->setPosition(nearTouch(-20, 45));
  (this->*p.shower.water)->setPosition(nearTouch(-50, 78));
  if (p.shower.hidesOpenEyes) eyes041->setVisible(false);
  closeEyes->setVisible(true);

  // Moves come repeatedly, so the flag lets the loop start only once per hold. The id is kept for
  // stopping it; with MUSIC off the flag stays 0 and there is nothing to stop.
  if (MUSIC == 1 && this->*p.shower.soundOn == 0) {
    this->*p.shower.soundOn = 1;
    this->*p.shower.soundId = eng::audio().playSound("Shower.mp3", true, 1.0f, 0.0f, 1.0f);
  }
  const bool overLayer = touched(layer);
  if (overLayer) layer->setOpacity(std::max(0, layer->opacity() - kLayerStep));

  // These flags stay set when a layer is washed off again, so dirt can fade on any washing page
  // once all four are 1.
  const bool allApplied =
      soapMaskDone == 1 && lotionMask1Done == 1 && lotionMask2Done == 1 && lotionMask3Done == 1;
  if (allApplied && touched(dirtyFace)) {
    const int dirt = dirtyFace->opacity();
    dirtyFace->setOpacity(dirt < kDirtClearBelow ? 0 : dirt - kDirtStep);
  }
  // Depends on the finger being over the layer, not on its opacity, so the drops go on building
  // after the layer has faded to 0.
  if (overLayer) {
    for (eng::Sprite* drop : waterDrops) {
      const int wet = drop->opacity();
      drop->setOpacity(wet < kDropSnapBelow ? wet + kDropStep : kFull);
    }
  }
}

void SpaScene::showerEnded(int row) {
  const WashPage& p = kWashPages[row];
  (this->*p.shower.shower)->setVisible(true);
  showerBack->setVisible(false);
  (this->*p.shower.water)->setPosition(kJetParked);
  heldTool = 0;
  openEyes();
  // Clearing the flag lets the next hold start the loop again.
  if (this->*p.shower.soundOn == 1) {
    this->*p.shower.soundOn = 0;
    eng::audio().stopSound(this->*p.shower.soundId);
  }
}

// Runs at the end of onTouchBegan, when heldTool is settled. It stops the loop of each shower that
// is playing but no longer held, and leaves the held one's alone.
void SpaScene::silenceShowersNotHeld() {
  for (const WashPage& p : kWashPages) {
    if (heldTool == p.shower.code || this->*p.shower.soundOn != 1) continue;
    this->*p.shower.soundOn = 0;
    eng::audio().stopSound(this->*p.shower.soundId);
  }
}

void SpaScene::towelMoved(int row) {
  const WashPage& p = kWashPages[row];
  trayPage = p.page;
  (this->*p.towel.inHand)->setPosition(touchPoint);
  for (eng::Sprite* drop : waterDrops) {
    // A dry first drop ends the pass, which also keeps the stars from firing again on later moves.
    // Drops of equal opacity dry together, 85 moves from 255, each with its own burst.
    if (drop->opacity() == 0) break;
    drop->setOpacity(std::max(0, drop->opacity() - kDropStep));
    if (drop->opacity() == 0) ParticalCleanStars();
  }
}

void SpaScene::towelEnded(int row) {
  const WashPage& p = kWashPages[row];
  eng::Sprite* towel = this->*p.towel.inHand;
  // The towel drops straight down from where it was released: x is already a layer coordinate,
  // while fallY is a design value and needs scaleY.
  const eng::Vec2 fallen{towel->position().x, p.towel.fallY * scaleY};
  towel->play(eng::slowIn(eng::moveTo(kToolBackSeconds, fallen)));
  heldTool = 0;
  openEyes();
}

// Builds new nodes at every call, so rubMoved and towelMoved call it only on the move in which an
// opacity reaches its limit.
void SpaScene::ParticalCleanStars() {
  buildLayout<SpaScene>(*this, kCleanStars);
}

}  // namespace game
