// The SpaScene activity screen.
#pragma once

#include <memory>

#include "src/frame/scene_frame.h"

namespace game {

class SpaScene : public ActivityScene {
 public:
  // Scene factory: a new scene holding a new, built SpaScene.
  static std::unique_ptr<eng::Scene> createScene();
};

}  // namespace game
