// The title screen's build step, its one layout table, its touch handling and its Back key.
#include "hello_world.h"

#include "ad_call_jni.h"
#include "engine/core/action.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "layout_row.h"
#include "navigation.h"
#include "sound.h"

namespace game {

namespace {

using Row = LayoutRow<HelloWorld>;

constexpr eng::Vec2 kLogoRest{386, 795};

// Forever: to f times the base scale over `seconds`, and back over as long.
eng::ActionPtr pulseForever(float f, float seconds, float sx, float sy) {
  return eng::loop(
      eng::sequence(eng::scaleTo(seconds, f * sx, f * sy), eng::scaleTo(seconds, sx, sy)));
}

}  // namespace

// The logo's actions start before the play button exists.
const Row HelloWorld::kLayout[5] = {
    {&HelloWorld::background, nullptr, "background", "mainscreen_bg.png", {384, 512}, 0},
    {nullptr, &HelloWorld::backStars, "backStars", "Back_Stars.plist", {384, 512}, 0},
    {&HelloWorld::character,
     nullptr,
     "character",
     "mainscreen_charector.png",
     {528.762f, 338.285f},
     3},
    // Starts above the top edge and drops in.
    {&HelloWorld::titleLogo,
     nullptr,
     "titleLogo",
     "mainscreen_title.png",
     {386, 1819},
     4,
     &HelloWorld::startTitleLogo},
    {&HelloWorld::playButton,
     nullptr,
     "playButton",
     "mainscreen_play_btn.png",
     {199, 352},
     5,
     &HelloWorld::startPlayPulse},
};

HelloWorld::~HelloWorld() = default;

bool HelloWorld::build() {
  if (!eng::Layer::fitToView()) return false;
  setName("HelloWorld");
  readVisibleSize();
  registerKeyListener();
  buildLayout(*this, kLayout);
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
