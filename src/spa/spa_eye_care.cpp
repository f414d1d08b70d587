// The eye care of tray pages 6 and 7: cucumber slices and dark-spot creams laid on the eyes while
// the watch runs its turn, after which they fall away (the creams taking the dark circles with
// them), and the steamer's one show that clears the second layer of dirt.
#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"
#include "spa_tables.h"

namespace game {

using namespace spa;

namespace {

constexpr eng::Vec2 kLaidAway{10000, 10000};  // layer point, as it stands
constexpr float kLeaveBelow = 1000;
constexpr float kFallY = -600;
constexpr float kFallSeconds = 1.0f;
constexpr float kWatchSeconds = 5.0f;
constexpr float kWatchTurn = 360;
constexpr float kOpenEyesAfter = 1.0f;

constexpr eng::Vec2 kSteamAbove{0, 130};
constexpr eng::Vec2 kSteamerAtWork{384, 280};
constexpr float kSteamSeconds = 3.0f;

}  // namespace

// --- cucumbers and creams ------------------------------------------------------------------------

void SpaScene::eyeItemMoved(int item) {
  const EyeItem& it = kEyeItems[item];
  const EyeSet& set = kEyeSets[it.set];
  eng::Sprite* node = this->*it.item;
  trayPage = set.page;
  node->setPosition(touchPoint);
  if (set.closesEyesOnMove) closeEyes->setVisible(true);

  eng::Sprite* target = this->*it.target;
  if (meets(node, target)) {
    layOnEye(item);
    node->setVisible(false);
    target->setOpacity(0);
  }
  const bool bothLaid = (this->*kEyeItems[set.items[0]].target)->opacity() == 0 &&
                        (this->*kEyeItems[set.items[1]].target)->opacity() == 0;
  if (bothLaid) runWatch(it.set);
}

void SpaScene::eyeItemEnded(int item) {
  const EyeItem& it = kEyeItems[item];
  // A laid item keeps its scale 0 and stays unseen; one not laid goes back to the panel.
  (this->*it.item)->setPosition(design(it.rest));
  (this->*it.item)->setVisible(true);
  heldTool = 0;
}

void SpaScene::layOnEye(int item) {
  const EyeItem& it = kEyeItems[item];
  (this->*it.onFace)->setVisible(true);
  (this->*it.item)->setScale(0);
  (this->*it.item)->setPosition(kLaidAway);
}

// --- the watch -----------------------------------------------------------------------------------

void SpaScene::runWatch(int set) {
  pauseListeners();
  watchMain->setVisible(true);
  watchSecond->setVisible(true);
  watchCenter->setVisible(true);
  // The hand keeps its angle between shows; each show turns it once more.
  watchSecond->play(eng::sequence(eng::rotateBy(kWatchSeconds, kWatchTurn),
                                  eng::callBack([this, set] { takeOffEyes(set); })));
}

void SpaScene::takeOffEyes(int which) {
  const EyeSet& set = kEyeSets[which];
  resumeListeners();
  watchMain->setVisible(false);
  watchSecond->setVisible(false);
  watchCenter->setVisible(false);
  callLater("ShowOpenEye", kOpenEyesAfter, [this] { ShowOpenEye(0); });

  for (const Fall& fall : set.falls) {
    if (!fall.node) continue;
    const eng::Vec2 fallen{(this->*fall.xOf)->position().x, kFallY * scaleY};
    (this->*fall.node)->play(eng::slowIn(eng::moveTo(kFallSeconds, fallen)));
  }
  for (int item : set.items) {
    const EyeItem& it = kEyeItems[item];
    eng::Sprite* node = this->*it.item;
    node->setVisible(true);
    node->setPosition(scaleX * it.afterwards.x, scaleY * it.afterwards.y - kLeaveBelow);
  }
  this->*set.done = 1;
  heldTool = 0;
}

void SpaScene::ShowOpenEye(float) {
  closeEyes->setVisible(false);
}

// --- steamer -------------------------------------------------------------------------------------

void SpaScene::steamerMoved(int) {
  trayPage = 6;
  steamer->setPosition(touchPoint);
  shutEyes();
  smoke->setPosition(nearTouch(kSteamAbove.x, kSteamAbove.y));
  smoke->setVisible(true);
  if (meets(steamer, dirtyFace2) && steamerReady == 1)
    callLater("Steamer_Method", 0, [this] { Steamer_Method(0); });
}

void SpaScene::steamerEnded(int) {
  steamer->setPosition(design(kSteamerRest));
  smoke->setVisible(false);
  openEyes();
  heldTool = 0;
}

void SpaScene::Steamer_Method(float) {
  pauseListeners();
  steamerReady = 0;
  dirtyFace2->play(eng::fadeOut(kSteamSeconds));
  // The steam stays where it was, still shown.
  steamer->setPosition(design(kSteamerAtWork));
  callLater("ParticalWhiteStars", kSteamSeconds, [this] { ParticalWhiteStars(0); });
}

void SpaScene::ParticalWhiteStars(float) {
  resumeListeners();
  buildLayout<SpaScene>(*this, kSteamStars);
  steamer->setPosition(design(kSteamerRest));
  smoke->setVisible(false);
  openEyes();
  // The held tool is left as it is: a finger lifted during the show still holds the steamer.
}

}  // namespace game
