// Sprites: one cached picture drawn over the node's content rectangle.
#include "sprite.h"

#include "texture.h"

namespace eng {

Sprite::Sprite(const std::string& file) {
  setAnchor({0.5f, 0.5f});
  setPicture(file);
}

void Sprite::setPicture(const std::string& file) {
  picture_ = file;
  texture_ = TextureCache::instance().load(file);
  setSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

void Sprite::draw(DrawList& out, const Affine& world) const {
  if (!texture_) return;
  Color3 c = color();
  // Only the node's own opacity: a parent's does not cascade.
  appendQuad(out, texture_.get(), size(), world, {c.r, c.g, c.b, opacity()});
}

}  // namespace eng
