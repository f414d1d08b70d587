// The eye care of tray pages 6 and 7: cucumber slices and dark-spot creams laid on the eyes while
// the watch runs its turn, after which they fall away (the creams taking the dark circles with
// them), and the steamer's one show that clears the second layer of dirt.
#include <array>

#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"

namespace game {

namespace {

using S = SpaScene;

struct EyeItem {
  int set;
  eng::Sprite* S::*item;
  eng::Sprite* S::*target;
  eng::Sprite* S::*onFace;  // what shows on the face once the item is laid
  void (S::*lay)();
  eng::Vec2 rest;        // design point on the panel
  eng::Vec2 afterwards;  // (scaleX * x, scaleY * y − 1000) once the pair has done its time
};

// Something that falls off the face when a pair has done its time, to the x of `xOf`.
struct Fall {
  eng::Sprite* S::*node;
  eng::Sprite* S::*xOf;
};

struct EyeSet {
  int page;
  bool closesEyesOnMove;
  std::array<int, 2> items;
  void (S::*watch)();  // the watch show started once both items are laid
  int S::*done;
  std::array<Fall, 4> falls;  // unused places have no node
};

// clang-format off
constexpr EyeItem kItems[] = {
  {0, &S::cuke1,         &S::cukeDott1,  &S::cukeTake1, &S::flowerMethod1, {180, 100}, {215, 100}},
  {0, &S::cuke2,         &S::cukeDott2,  &S::cukeTake2, &S::flowerMethod2, {280, 100}, {245, 80}},
  {1, &S::darkspotDesk1, &S::pouchDott1, &S::eyePouch1, &S::PouchMethod1,  {150, 105}, {215, 100}},
  {1, &S::darkspotDesk2, &S::pouchDott2, &S::eyePouch2, &S::PouchMethod2,  {250, 105}, {245, 80}},
};

// The right dark circle falls to the left slice's x: it drifts across as it drops.
constexpr EyeSet kSets[] = {
  {6, false, {0, 1}, &S::clockMethod,      &S::cucumbersDone,
   {{{&S::cukeTake1, &S::cukeTake1}, {&S::cukeTake2, &S::cukeTake2}}}},
  {7, true,  {2, 3}, &S::PouchclockMethod, &S::darkSpotsDone,
   {{{&S::eyePouch1, &S::cukeTake1}, {&S::eyePouch2, &S::cukeTake2},
     {&S::darkspot1, &S::cukeTake1}, {&S::darkspot2, &S::cukeTake1}}}},
};
// clang-format on

constexpr int kCucumbers = 0;
constexpr int kCreams = 1;
constexpr eng::Vec2 kLaidAway{10000, 10000};  // layer point, as it stands
constexpr float kLeaveBelow = 1000;
constexpr float kFallY = -600;
constexpr float kFallSeconds = 1.0f;
constexpr float kWatchSeconds = 5.0f;
constexpr float kWatchTurn = 360;
constexpr float kOpenEyesAfter = 1.0f;

constexpr eng::Vec2 kSteamAbove{0, 130};
constexpr eng::Vec2 kSteamerAtWork{384, 280};
constexpr eng::Vec2 kSteamerRest{565, 125};
constexpr float kSteamSeconds = 3.0f;
constexpr int kSteamStarsZ = 600;

}  // namespace

// --- cucumbers and creams ------------------------------------------------------------------------

void SpaScene::eyeItemMoved(int item) {
  const EyeItem& it = kItems[item];
  const EyeSet& set = kSets[it.set];
  eng::Sprite* node = this->*it.item;
  trayPage = set.page;
  node->setPosition(touchPoint);
  if (set.closesEyesOnMove) closeEyes->setVisible(true);

  eng::Sprite* target = this->*it.target;
  if (meets(node, target)) {
    (this->*it.lay)();
    node->setVisible(false);
    target->setOpacity(0);
  }
  const bool bothLaid = (this->*kItems[set.items[0]].target)->opacity() == 0 &&
                        (this->*kItems[set.items[1]].target)->opacity() == 0;
  if (bothLaid) (this->*set.watch)();
}

void SpaScene::eyeItemEnded(int item) {
  const EyeItem& it = kItems[item];
  // A laid item keeps its scale 0 and stays unseen; one not laid goes back to the panel.
  (this->*it.item)->setPosition(design(it.rest));
  (this->*it.item)->setVisible(true);
  heldTool = 0;
}

void SpaScene::layOnEye(int item) {
  const EyeItem& it = kItems[item];
  (this->*it.onFace)->setVisible(true);
  (this->*it.item)->setScale(0);
  (this->*it.item)->setPosition(kLaidAway);
}

void SpaScene::flowerMethod1() {
  layOnEye(0);
}
void SpaScene::flowerMethod2() {
  layOnEye(1);
}
void SpaScene::PouchMethod1() {
  layOnEye(2);
}
void SpaScene::PouchMethod2() {
  layOnEye(3);
}

// --- the watch -----------------------------------------------------------------------------------

void SpaScene::clockMethod() {
  runWatch(&S::flowerRemove);
}
void SpaScene::PouchclockMethod() {
  runWatch(&S::PouchRemove);
}

void SpaScene::runWatch(void (SpaScene::*whenDone)()) {
  pauseListeners();
  watchMain->setVisible(true);
  watchSecond->setVisible(true);
  watchCenter->setVisible(true);
  // The hand keeps its angle between shows; each show turns it once more.
  watchSecond->play(eng::sequence(eng::rotateBy(kWatchSeconds, kWatchTurn),
                                  eng::callBack([this, whenDone] { (this->*whenDone)(); })));
}

void SpaScene::flowerRemove() {
  takeOffEyes(kCucumbers);
}
void SpaScene::PouchRemove() {
  takeOffEyes(kCreams);
}

void SpaScene::takeOffEyes(int which) {
  const EyeSet& set = kSets[which];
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
    const EyeItem& it = kItems[item];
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

void SpaScene::steamerMoved() {
  trayPage = 6;
  steamer->setPosition(touchPoint);
  shutEyes();
  smoke->setPosition(nearTouch(kSteamAbove.x, kSteamAbove.y));
  smoke->setVisible(true);
  if (meets(steamer, dirtyFace2) && steamerReady == 1)
    callLater("Steamer_Method", 0, [this] { Steamer_Method(0); });
}

void SpaScene::steamerEnded() {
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
  steamStars = addParticles("steamStars", "Clean Stars.plist", design(384, 490), kSteamStarsZ);
  steamStars->setScale(scaleY);
  steamer->setPosition(design(kSteamerRest));
  smoke->setVisible(false);
  openEyes();
  // The held tool is left as it is: a finger lifted during the show still holds the steamer.
}

}  // namespace game
