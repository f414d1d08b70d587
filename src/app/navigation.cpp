// Screen switches: a new scene of the target behind a 0.5 s fade through black.
#include "navigation.h"

#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "hello_world.h"
#include "level_screen.h"

namespace game {

void goTo(std::unique_ptr<eng::Scene> scene) {
  if (scene) eng::Stage::instance().switchTo(std::move(scene), kFadeSeconds);
}

void goToTitle() {
  goTo(HelloWorld::createScene());
}

void goToActivitySelect() {
  goTo(Level_Screen::createScene());
}

}  // namespace game
