// Scenes and layers: a scene is the root the stage runs; a layer is a full-screen node that
// screens derive from and attach their listeners to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "node.h"

namespace eng {

class Texture;

class Scene : public Node {
 public:
  Scene();
  const char* kind() const override { return "node"; }

  // Asks for pictures the scene shows in its build and first seconds, before it is built, and
  // holds them while it lives: their decoding starts at once, in this order, and they are on
  // hand when first shown.
  void holdPictures(const std::vector<std::string>& files);

 private:
  std::vector<std::shared_ptr<const Texture>> held_;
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
