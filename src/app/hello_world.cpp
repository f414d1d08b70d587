// The title screen's build step, its one layout table, its touch handling and its Back key.
#include "hello_world.h"

#include "ad_call_jni.h"
#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "level_screen.h"
#include "src/base/layout.h"
#include "src/base/navigation.h"
#include "src/base/sound.h"

namespace game {

namespace {

using H = HelloWorld;
using Row = NodeRow<HelloWorld>;

// clang-format off
// The logo's actions start before the play button exists.
constexpr Row kLayout[] = {
  {.node = member<&H::background>, .name = "background", .picture = "mainscreen_bg.png",        .at = {384, 512}},
  {.node = member<&H::backStars>,  .name = "backStars",  .picture = "Back_Stars.plist",         .at = {384, 512}},
  {.node = member<&H::character>,  .name = "character",  .picture = "mainscreen_charector.png", .at = {528.762f, 338.285f}, .z = 3},
  // Starts above the top edge and drops in.
  {.node = member<&H::titleLogo>,  .name = "titleLogo",  .picture = "mainscreen_title.png",     .at = {386, 1819}, .z = 4, .start = &H::startTitleLogo},
  {.node = member<&H::playButton>, .name = "playButton", .picture = "mainscreen_play_btn.png",  .at = {199, 352},  .z = 5, .start = &H::startPlayPulse},
};
// clang-format on

constexpr eng::Vec2 kLogoRest{386, 795};

// Forever: to f times the base scale over `seconds`, and back over as long.
eng::ActionPtr pulseForever(float f, float seconds, float sx, float sy) {
  return eng::loop(
      eng::sequence(eng::scaleTo(seconds, f * sx, f * sy), eng::scaleTo(seconds, sx, sy)));
}

}  // namespace

ScreenFiles HelloWorld::firstFiles() {
  ScreenFiles files;
  collectFiles<HelloWorld>(kLayout, files);
  return files;
}

ScreenFiles HelloWorld::nextFiles() {
  return Level_Screen::firstFiles();
}

HelloWorld::~HelloWorld() = default;

bool HelloWorld::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("HelloWorld");
  readVisibleSize();
  registerKeyListener();
  buildLayout<HelloWorld>(*this, kLayout);
  registerTouchListener();
  return true;
}

void HelloWorld::startTitleLogo() {
  titleLogo->play(eng::backAndOvershoot(eng::moveTo(1.5f, design(kLogoRest))));
  titleLogo->play(pulseForever(0.9f, 2.0f, scaleX, scaleY));
  titleLogo->play(eng::loop(eng::sequence(eng::rotateTo(0.5f, 2), eng::rotateTo(0.5f, -2))));
}

void HelloWorld::startPlayPulse() {
  playButton->play(pulseForever(1.1f, 1.0f, scaleX, scaleY));
}

bool HelloWorld::onTouchBegan(const eng::Touch& touch) {
  setTouchPoint(touch);
  // The button pulses, so its box is asked for now rather than remembered.
  if (playButton && playButton->box().contains(touchPoint)) {
    playSound("Button.mp3");
    playButton->play(eng::sequence(eng::scaleTo(0.2f, 1.1f * scaleX, 1.1f * scaleY),
                                   eng::scaleTo(0.2f, scaleX, scaleY)));
    goToActivitySelect();
  }
  return true;
}

void HelloWorld::onTouchMoved(const eng::Touch& touch) {
  setTouchPoint(touch);
}

void HelloWorld::onTouchEnded(const eng::Touch& touch) {
  setTouchPoint(touch);
  debugLog("x==>%f,y==>%f", touchPoint.x, touchPoint.y);
}

void HelloWorld::onKeyReleased(int keyCode) {
  // Leaving the game is the Java side's decision; the title stays as it is.
  if (keyCode == eng::kKeyBack) AdCall_Jni::BackButtonClicked();
}

}  // namespace game
