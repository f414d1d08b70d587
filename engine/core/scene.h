// Scenes and layers: a scene is the root the stage runs; a layer is a full-screen node that
// screens derive from and attach their listeners to.
#pragma once

#include <memory>

#include "node.h"

namespace eng {

class Scene : public Node {
 public:
  Scene();
  const char* kind() const override { return "node"; }
};

class Layer : public Node {
 public:
  Layer() = default;
  // Covers the visible area from the origin. Screens call it first in their build step; it
  // fails only when the stage has no view.
  bool fitToView();
  const char* kind() const override { return "layer"; }
};

}  // namespace eng
