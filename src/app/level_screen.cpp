// The activity select's build step, its one layout table, its table of ways out, touch handling
// and Back key.
#include "level_screen.h"

#include "ad_call_jni.h"
#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "hello_world.h"
#include "layout_row.h"
#include "navigation.h"
#include "sound.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"

namespace game {

namespace {

using Row = LayoutRow<Level_Screen>;

// All at z-order 0: a later row is drawn over an earlier one. Nothing moves when the screen opens.
const Row kLayout[] = {
    {&Level_Screen::background, nullptr, "background", "Level_bg.png", {384, 512}, 0},
    {nullptr, &Level_Screen::backStars, "backStars", "Back_Stars.plist", {384, 512}, 0},
    {&Level_Screen::backButton, nullptr, "backButton", "back.png", {70, 865}, 0},
    {&Level_Screen::levelsTitle, nullptr, "levelsTitle", "Levels.png", {384, 833}, 0},
    {&Level_Screen::spaButton, nullptr, "spaButton", "spa.png", {384, 616}, 0},
    {&Level_Screen::makeupButton, nullptr, "makeupButton", "makeup.png", {214, 240}, 0},
    {&Level_Screen::dressupButton, nullptr, "dressupButton", "dressup.png", {553, 240}, 0},
};

// In the order touch-began tests them.
const Level_Screen::Way kWays[] = {
    {&Level_Screen::backButton, &Level_Screen::Home, &HelloWorld::createScene},
    {&Level_Screen::spaButton, &Level_Screen::Spa_Scene, &SpaScene::createScene},
    {&Level_Screen::makeupButton, &Level_Screen::MakeUp_Scene, &MakeUpScene::createScene},
    {&Level_Screen::dressupButton, &Level_Screen::DressUp_Scene, &DressUpScene::createScene},
};

}  // namespace

Level_Screen::~Level_Screen() = default;

bool Level_Screen::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("Level_Screen");
  // Asked before anything of the screen exists, on every entry.
  AdCall_Jni::showFullScreenAd();
  registerKeyListener();
  readVisibleSize();
  buildLayout(*this, kLayout);
  registerTouchListener();
  return true;
}

bool Level_Screen::onTouchBegan(const eng::Touch& touch) {
  setTouchPoint(touch);
  // Independent tests: every button whose box holds the point answers.
  for (const Way& way : kWays) {
    eng::Sprite* button = this->*way.button;
    if (button && button->box().contains(touchPoint)) {
      playSound("Button.mp3");
      (this->*way.method)();
    }
  }
  return true;
}

void Level_Screen::onTouchMoved(const eng::Touch& touch) {
  setTouchPoint(touch);
}

void Level_Screen::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("x==>%f,y==>%f", touchPoint.x, touchPoint.y);
}

void Level_Screen::onKeyReleased(int keyCode) {
  if (keyCode == eng::kKeyBack) goToTitle();
}

void Level_Screen::Home() {
  leaveBy(kWays[0]);
}
void Level_Screen::Spa_Scene() {
  leaveBy(kWays[1]);
}
void Level_Screen::MakeUp_Scene() {
  leaveBy(kWays[2]);
}
void Level_Screen::DressUp_Scene() {
  leaveBy(kWays[3]);
}

void Level_Screen::leaveBy(const Way& way) {
  eng::Sprite* button = this->*way.button;
  if (button)
    button->play(eng::sequence(eng::scaleTo(0.2f, 1.2f * scaleX, 1.2f * scaleY),
                               eng::scaleTo(0.2f, scaleX, scaleY)));
  goTo(way.target());
}

}  // namespace game
