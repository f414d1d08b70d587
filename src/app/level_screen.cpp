// The activity select's build step, its one layout table, its table of ways out, touch handling
// and Back key.
#include "level_screen.h"

#include "ad_call_jni.h"
#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "hello_world.h"
#include "src/base/layout.h"
#include "src/base/navigation.h"
#include "src/base/sound.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"

namespace game {

namespace {

using L = Level_Screen;
using Row = NodeRow<Level_Screen>;

// clang-format off
// All at z-order 0: a later row is drawn over an earlier one. Nothing moves when the screen opens.
constexpr Row kLayout[] = {
  {.node = member<&L::background>,    .name = "background",    .picture = "Level_bg.png",     .at = {384, 512}},
  {.node = member<&L::backStars>,     .name = "backStars",     .picture = "Back_Stars.plist", .at = {384, 512}},
  {.node = member<&L::backButton>,    .name = "backButton",    .picture = "back.png",         .at = {70, 865}},
  {.node = member<&L::levelsTitle>,   .name = "levelsTitle",   .picture = "Levels.png",       .at = {384, 833}},
  {.node = member<&L::spaButton>,     .name = "spaButton",     .picture = "spa.png",          .at = {384, 616}},
  {.node = member<&L::makeupButton>,  .name = "makeupButton",  .picture = "makeup.png",       .at = {214, 240}},
  {.node = member<&L::dressupButton>, .name = "dressupButton", .picture = "dressup.png",      .at = {553, 240}},
};

// In the order touch-began tests them.
constexpr Level_Screen::Way kWays[] = {
  {.button = &L::backButton,    .target = &HelloWorld::createScene,   .files = &HelloWorld::firstFiles},    // Home
  {.button = &L::spaButton,     .target = &SpaScene::createScene,     .files = &SpaScene::firstFiles},      // Spa_Scene
  {.button = &L::makeupButton,  .target = &MakeUpScene::createScene,  .files = &MakeUpScene::firstFiles},   // MakeUp_Scene
  {.button = &L::dressupButton, .target = &DressUpScene::createScene, .files = &DressUpScene::firstFiles},  // DressUp_Scene
};
// clang-format on

}  // namespace

ScreenFiles Level_Screen::firstFiles() {
  ScreenFiles files;
  collectFiles<Level_Screen>(kLayout, files);
  return files;
}

ScreenFiles Level_Screen::nextFiles() {
  ScreenFiles files;
  for (const Way& way : kWays) {
    for (const std::string& picture : way.files().pictures)
      files.addPicture(picture);
  }
  return files;
}

Level_Screen::~Level_Screen() = default;

bool Level_Screen::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("Level_Screen");
  // Asked before anything of the screen exists, on every entry.
  AdCall_Jni::showFullScreenAd();
  registerKeyListener();
  readVisibleSize();
  buildLayout<Level_Screen>(*this, kLayout);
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
      leaveBy(way);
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

void Level_Screen::leaveBy(const Way& way) {
  eng::Sprite* button = this->*way.button;
  if (button)
    button->play(eng::sequence(eng::scaleTo(0.2f, 1.2f * scaleX, 1.2f * scaleY),
                               eng::scaleTo(0.2f, scaleX, scaleY)));
  goTo(way.target());
}

}  // namespace game
