// The spa's tool tray: two arrows page through seven pages; a page turn slides the tools of the
// page left off the screen and those of the page reached onto the panel, and puts the washing
// page's face layer in place. The twelve named page turns are rows of one table.
#include "engine/core/action.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tables.h"
#include "src/base/sound.h"

namespace game {

using namespace spa;

namespace {

constexpr int kLastCounter = 6;
constexpr int kUsable = 255;
constexpr int kAtEnd = 100;
constexpr float kSquashStep = 0.1f;
constexpr float kSquashed = 0.7f;

}  // namespace

void SpaScene::squash(eng::Node* arrow) {
  arrow->play(eng::sequence(eng::scaleTo(kSquashStep, kSquashed * scaleX, scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, kSquashed * scaleX, scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, scaleX, kSquashed * scaleY),
                            eng::scaleTo(kSquashStep, scaleX, scaleY)));
}

void SpaScene::pressNextArrow() {
  ++pageCounter;
  squash(pageNextBtn);
  debugLog("Next : %d", pageCounter);
  if (pageCounter < 1 || pageCounter > kLastCounter) {
    pageCounter = kLastCounter;
    return;
  }
  trayPage = pageCounter + 1;
  turnTray(kNextTurns[pageCounter - 1]);
  pagePrevBtn->setOpacity(kUsable);
  pageNextBtn->setOpacity(pageCounter == kLastCounter ? kAtEnd : kUsable);
  TapSound2();
}

void SpaScene::pressPrevArrow() {
  --pageCounter;
  squash(pagePrevBtn);
  debugLog("Next : %d", pageCounter);
  if (pageCounter < 0 || pageCounter > kLastCounter - 1) {
    pageCounter = 0;
    return;
  }
  trayPage = pageCounter + 1;
  turnTray(kPreviousTurns[pageCounter]);
  if (pageCounter == 0) pagePrevBtn->setOpacity(kAtEnd);
  pageNextBtn->setOpacity(kUsable);
  TapSound2();
}

void SpaScene::turnTray(const SpaPageTurn& turn) {
  if (turn.used && this->*turn.used->done == 1) {
    (this->*turn.used->first)->setScale(0);
    (this->*turn.used->second)->setScale(0);
  }
  const bool forwards = turn.to > turn.from;
  const SpaTrayPage& leaving = kTrayPages[turn.from - 1];
  const SpaTrayPage& reached = kTrayPages[turn.to - 1];
  if (leaving.faceLayer) {
    eng::Sprite* layer = this->*leaving.faceLayer;
    layer->setPosition(design(forwards ? leaving.layerParkedLeft : leaving.layerParkedRight));
    layer->setOpacity(0);
  }
  if (reached.faceLayer) {
    eng::Sprite* layer = this->*reached.faceLayer;
    layer->setPosition(design(kLayerOnFace));
    layer->setOpacity(0);
  }
  game::turnTray<SpaScene>(*this, leaving.items, reached.items, forwards,
                           {.seconds = kTraySlideSeconds});
}

}  // namespace game
