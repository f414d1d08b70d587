// The overlay: one node tree that the stage keeps beside the scenes, draws over the running one
// and offers every touch and key to first. It belongs to no scene, so it outlives screen
// switches and nothing in a scene's tree shows it.
#pragma once

#include <functional>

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
  // A host's question whether to leave the game: true when the overlay asks it, calling `leave`
  // only when the player chooses to; false leaves the host to ask in its own way.
  virtual bool askToLeave(std::function<void()> leave);

  const char* kind() const override { return "overlay"; }
};

}  // namespace eng
