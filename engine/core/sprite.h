// A node that draws one picture, centred on its position by default (anchor 0.5, 0.5).
#pragma once

#include <memory>
#include <string>

#include "node.h"

namespace eng {

class Texture;

class Sprite : public Node {
 public:
  // Never null: a missing picture gives a visible 64 x 64 placeholder (and one log line).
  explicit Sprite(const std::string& file);

  // Swaps the picture; the content size follows the new picture.
  void setPicture(const std::string& file);
  // The file name asked for, also when it fell back to the placeholder.
  const std::string& picture() const { return picture_; }
  const Texture* texture() const { return texture_.get(); }

  const char* kind() const override { return "sprite"; }
  void draw(DrawList& out, const Affine& world) const override;

 private:
  std::string picture_;
  std::shared_ptr<const Texture> texture_;
};

}  // namespace eng
