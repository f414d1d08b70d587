// The overlay: one node tree that the stage keeps beside the scenes, draws over the running one
// and offers every touch and key to first. It belongs to no scene, so it outlives screen
// switches and nothing in a scene's tree shows it.
#pragma once

#include <functional>

#include "node.h"

namespace eng {

class Scene;

// A part that shares the overlay's slot with the overlay's own nodes: a child of the overlay,
// offered each key before the overlay itself and told of every scene shown after it.
class OverlayPart : public Node {
 public:
  // True keeps the key from the overlay and the scene.
  virtual bool takeKey(int keyCode, bool pressed);
  virtual void sceneShown(Scene& scene);
};

class Overlay : public Node {
 public:
  Overlay();

  // What the stage calls: the parts first, in the order they are drawn from the top, then the
  // overlay's own handler.
  bool offerKey(int keyCode, bool pressed);
  void showScene(Scene& scene);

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
