// The tools that work on single spots of the face: the tweezers pluck the stray brow hairs, the
// pimple tool squeezes one pimple at a time in a short show under a magnifier, and the powder
// brush fades the marks the squeezed pimples leave.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tables.h"
#include "src/base/sound.h"

namespace game {

using namespace spa;

namespace {

constexpr int kPimples = 6;
// Where the hand stands to squeeze pimple n (index n − 1), design points.
constexpr eng::Vec2 kHandPlaces[kPimples] = {
    {401.971f, 631.804f}, {318.107f, 565.911f}, {377.012f, 491.035f},
    {406.962f, 415.159f}, {278.173f, 403.178f}, {222.266f, 479.054f},
};

constexpr eng::Vec2 kHairFlight{200, -500};  // layer point, below the screen
constexpr float kHairFlightSeconds = 1.5f;
constexpr float kHairSpinSeconds = 1.0f;
constexpr float kHairSpinDegrees = 500;
constexpr float kSnapFrameSeconds = 0.1f;
constexpr float kToolBackSeconds = 0.3f;
constexpr eng::Vec2 kHandParked{5000, 5000};
constexpr eng::Vec2 kSqueezedAway{2000, 2000};
constexpr eng::Vec2 kBrushProbeParked{50000, 5000};

constexpr int kMagnifierZ = 600;
constexpr float kMagnifierGrowSeconds = 1.0f;
constexpr float kShowSqueezeAfter = 1.0f;
constexpr float kResumeAfter = 3.0f;
constexpr float kSqueezeFrameSeconds = 0.3f;
constexpr int kSparkleZ = 100;
constexpr int kPowderStep = 3;

bool isPimple(int n) {
  return n >= 1 && n <= kPimples;
}

std::vector<std::string> squeezeFrames() {
  std::vector<std::string> frames;
  for (int i = 1; i <= 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pimple_0%d.png", i);
    frames.emplace_back(name);
  }
  return frames;
}

}  // namespace

// --- tweezers ------------------------------------------------------------------------------------

void SpaScene::tweezersMoved(int) {
  trayPage = 5;
  twizzer->setPosition(nearTouch(-50, 20));
  twizzerDott->setPosition(nearTouch(kTweezersProbe));
  closeEyes->setVisible(true);
  for (eng::Sprite* hair : cuts) {
    if (!meets(hair, twizzerDott)) continue;
    // A hair still meets the probe for a few moves as it starts to fly; each starts it again.
    hair->play(eng::moveTo(kHairFlightSeconds, kHairFlight));
    hair->play(eng::rotateTo(kHairSpinSeconds, kHairSpinDegrees));
    loadparticals();
  }
}

void SpaScene::tweezersEnded(int) {
  openEyes();
  twizzer->play(eng::slowIn(eng::moveTo(kToolBackSeconds, design(kTweezersRest))));
  heldTool = 0;
}

void SpaScene::loadparticals() {
  twizzer->play(eng::flipThrough({"spasection_twizzer_close.png", "spasection_twizzer_open.png"},
                                 kSnapFrameSeconds));
  playSound("Twizzer.mp3");
}

// --- pimple tool -------------------------------------------------------------------------------

void SpaScene::pimpleToolMoved(int) {
  trayPage = 5;
  pimpleRemoverOnDesk->setVisible(false);
  pimpleHand->setPosition(nearTouch(60, 10));
  pimpleDott->setPosition(nearTouch(kPimpleProbe));
  shutEyes();

  // One pimple at a time: until the one flagged has left the face, the probe starts no other,
  // even when two moves reach two marks before the removal has begun.
  if (pimpleIndex != 0) return;
  for (int n = 1; n <= kPimples; ++n) {
    if (!meets(acneShadows[n], pimpleDott)) continue;
    // Only the lowest mark under the probe counts, squeezed already or not.
    if (pimpleRemoved[n] == 0) {
      pimpleRemoved[n] = 1;
      pimpleIndex = n;
      callLater("pimple_remove_method", 0, [this] { pimple_remove_method(0); });
    }
    return;
  }
}

void SpaScene::pimpleToolEnded(int) {
  openEyes();
  pimpleRemoverOnDesk->setVisible(true);
  pimpleHand->setPosition(design(kHandParked));
  heldTool = 0;
}

void SpaScene::pimple_remove_method(float) {
  pauseListeners();
  playSound("Pimple Burst.mp3");
  auto glass = std::make_unique<eng::Sprite>("magnifyer.png");
  glass->setName("magnifyer");
  glass->setPosition(pimpleDott->position());
  glass->setScale(0);
  magnifyer = add(std::move(glass), kMagnifierZ);
  magnifyer->play(eng::scaleTo(kMagnifierGrowSeconds, 1.0f));
  callLater("pimple_show_method", kShowSqueezeAfter, [this] { pimple_show_method(0); });
  callLater("pimple_resume_method", kResumeAfter, [this] { pimple_resume_method(0); });
}

void SpaScene::pimple_show_method(float) {
  if (!isPimple(pimpleIndex)) return;
  pimpleHand->setPicture("pimple_hand_01.png");
  pimpleHand->setPosition(design(kHandPlaces[pimpleIndex - 1]));
  pimples[pimpleIndex]->play(eng::flipThrough(squeezeFrames(), kSqueezeFrameSeconds));
}

void SpaScene::pimple_resume_method(float) {
  resumeListeners();
  // The magnifier stays in the scene, unseen.
  if (magnifyer) magnifyer->setScale(0);
  if (isPimple(pimpleIndex)) pimples[pimpleIndex]->setPosition(design(kSqueezedAway));
  pimpleIndex = 0;
  pimpleHand->setPicture("pimple_hand_02.png");
  openEyes();
  pimpleRemoverOnDesk->setVisible(true);
  pimpleHand->setPosition(design(kHandParked));
  heldTool = 0;
}

// --- powder brush ------------------------------------------------------------------------------

void SpaScene::powderMoved(int) {
  trayPage = 7;
  powderBrush->setPosition(nearTouch(-10, 50));
  dottSprite->setPosition(nearTouch(kPowderProbe));
  shutEyes();

  for (int n = 1; n <= kPimples; ++n) {
    eng::Sprite* mark = acneShadows[n];
    if (!meets(dottSprite, mark) || pimpleRemoved[n] != 1 || mark->opacity() == 0) continue;
    mark->setOpacity(std::max(0, mark->opacity() - kPowderStep));
    if (mark->opacity() != 0) continue;
    shadowCleared[n] = 1;
    addParticles("starEarring", "star_earring.plist", mark->position(), kSparkleZ);
    bool allCleared = true;
    for (int cleared : shadowCleared)
      allCleared = allCleared && cleared == 1;
    if (allCleared) ParticalCleanStars();
  }
}

void SpaScene::powderEnded(int) {
  dottSprite->setPosition(design(kBrushProbeParked));
  powderBrush->setPosition(design(kBrushRest));
  openEyes();
  heldTool = 0;
}

}  // namespace game
