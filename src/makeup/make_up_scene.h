// The MakeUpScene activity screen.
#pragma once

#include <memory>

#include "src/frame/scene_frame.h"

namespace game {

class MakeUpScene : public ActivityScene {
 public:
  // Scene factory: a new scene holding a new, built MakeUpScene.
  static std::unique_ptr<eng::Scene> createScene();
};

}  // namespace game
