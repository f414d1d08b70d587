// Screen switches: a new scene of the target behind a 0.5 s fade through black.
#include "navigation.h"

#include "engine/core/scene.h"
#include "engine/core/stage.h"

namespace game {

namespace {

Destinations destinations_;

void goToMade(SceneFactory factory) {
  if (factory) goTo(factory());
}

}  // namespace

void setDestinations(Destinations destinations) {
  destinations_ = destinations;
}

void goTo(std::unique_ptr<eng::Scene> scene) {
  if (scene) eng::Stage::instance().switchTo(std::move(scene), kFadeSeconds);
}

void goToTitle() {
  goToMade(destinations_.title);
}

void goToActivitySelect() {
  goToMade(destinations_.activitySelect);
}

}  // namespace game
