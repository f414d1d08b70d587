// Scenes and layers: full-screen nodes at the origin of the design space.
#include "scene.h"

#include "stage.h"

namespace eng {

Scene::Scene() {
  isScene_ = true;
  setSize(Stage::instance().visibleSize());
}

bool Layer::fitToView() {
  Stage& stage = Stage::instance();
  if (!stage.view()) return false;
  setSize(stage.visibleSize());
  setPosition(0, 0);
  return true;
}

}  // namespace eng
