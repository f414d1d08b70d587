// Scenes and layers: full-screen nodes at the origin of the design space.
#include "scene.h"

#include "stage.h"

namespace eng {

Scene::Scene() {
  isScene_ = true;
  setContentSize(Stage::instance().visibleSize());
}

std::unique_ptr<Scene> Scene::create() {
  return std::make_unique<Scene>();
}

bool Layer::init() {
  Stage& stage = Stage::instance();
  if (!stage.view()) return false;
  setContentSize(stage.visibleSize());
  setPosition(0, 0);
  return true;
}

}  // namespace eng
