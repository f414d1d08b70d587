// Building the quads of pictures for the frame's draw list, and telling a frame from the last.
#include "draw_list.h"

#include "texture.h"

namespace eng {

void appendQuad(DrawList& out, const Texture* texture, Size size, const Affine& world,
                Color4 color) {
  DrawQuad q;
  q.texture = texture;
  q.corners[0] = world.apply({0, 0});
  q.corners[1] = world.apply({size.width, 0});
  q.corners[2] = world.apply({size.width, size.height});
  q.corners[3] = world.apply({0, size.height});
  q.color = color;
  out.push_back(q);
}

namespace {

bool sameQuad(const DrawQuad& a, const DrawQuad& b) {
  for (int k = 0; k < 4; ++k)
    if (a.corners[k].x != b.corners[k].x || a.corners[k].y != b.corners[k].y) return false;
  return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.blend == b.blend;
}

}  // namespace

bool FrameMemory::matches(const DrawList& quads) const {
  if (!known_ || quads.size() != quads_.size()) return false;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const DrawQuad& q = quads[i];
    std::uint64_t texture = q.texture ? q.texture->id() : 0;
    if (texture != quads_[i].texture || !sameQuad(q, quads_[i].quad)) return false;
  }
  return true;
}

void FrameMemory::remember(const DrawList& quads) {
  // Kept in place: the memory's room grows to the busiest frame once and is reused.
  quads_.resize(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) {
    quads_[i].texture = quads[i].texture ? quads[i].texture->id() : 0;
    quads_[i].quad = quads[i];
    quads_[i].quad.texture = nullptr;
  }
  known_ = true;
}

}  // namespace eng
