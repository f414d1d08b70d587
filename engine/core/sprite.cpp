// Sprites: one cached picture drawn over the node's content rectangle.
#include "sprite.h"

#include "texture.h"

namespace eng {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
  auto sprite = std::make_unique<Sprite>();
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setPicture(file);
  return sprite;
}

void Sprite::setPicture(const std::string& file) {
  picture_ = file;
  texture_ = TextureCache::instance().load(file);
  setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

void Sprite::draw(DrawList& out, const Affine& world) const {
  if (!texture_) return;
  Color3 c = color();
  // Only the node's own opacity: a parent's does not cascade.
  appendQuad(out, texture_.get(), contentSize(), world, {c.r, c.g, c.b, opacity()});
}

}  // namespace eng
