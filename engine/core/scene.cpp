// Scenes and layers: full-screen nodes at the origin of the design space.
#include "scene.h"

#include "stage.h"
#include "texture.h"

namespace eng {

Scene::Scene() {
  isScene_ = true;
  setSize(Stage::instance().visibleSize());
}

void Scene::holdPictures(const std::vector<std::string>& files) {
  std::vector<std::shared_ptr<const Texture>> more = TextureCache::instance().loadAll(files);
  held_.insert(held_.end(), more.begin(), more.end());
}

bool Layer::fitToView() {
  Stage& stage = Stage::instance();
  if (!stage.view()) return false;
  setSize(stage.visibleSize());
  setPosition(0, 0);
  return true;
}

}  // namespace eng
