// The overlay: one node tree that the stage keeps beside the scenes, draws over the running one
// and offers every touch and key to first. It belongs to no scene, so it outlives screen
// switches and nothing in a scene's tree shows it.
#pragma once

#include "node.h"

namespace eng {

class Scene;

class Overlay : public Node {
 public:
  Overlay();

  // Offered each key before the running scene; true keeps it from the scene.
  virtual bool takeKey(int keyCode, bool pressed);
  // A scene became the running one: at show, and when a fade ends. While a fade runs the
  // overlay is neither drawn nor touched.
  virtual void sceneShown(Scene& scene);

  const char* kind() const override { return "overlay"; }
};

}  // namespace eng
