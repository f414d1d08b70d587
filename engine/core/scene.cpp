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

void Scene::readAhead(std::vector<std::string> files) {
  ahead_ = std::move(files);
  aheadDone_ = 0;
}

void Scene::readAheadSome(int count) {
  TextureCache& cache = TextureCache::instance();
  for (; count > 0 && aheadDone_ < ahead_.size(); --count) {
    // A small budget is left to the pictures on show: reading ahead would only push them out.
    if (cache.pixelBytes() >= cache.budget()) {
      ahead_.clear();
      return;
    }
    held_.push_back(cache.load(ahead_[aheadDone_++]));
  }
}

bool Layer::fitToView() {
  Stage& stage = Stage::instance();
  if (!stage.view()) return false;
  setSize(stage.visibleSize());
  setPosition(0, 0);
  return true;
}

}  // namespace eng
