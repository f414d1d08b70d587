// Building the quads of pictures for the frame's draw list, and telling a frame from the last.
#include "draw_list.h"

#include <algorithm>

#include "texture.h"

namespace eng {

// Turns a node's picture into a quad, and tells whether a new list of quads would look the same as
// the remembered one. appendQuad sends the corners of the content rectangle through the world
// transform and leaves the texture coordinates and blend at their defaults. FrameMemory::remember
// keeps the quads that reach the visible area, and matches filters the next list by the same test
// and compares in order, so the two filters must stay alike.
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

// The quad's bounding box meets the area.
bool reaches(const DrawQuad& q, const Rect& area) {
  float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, q.corners[k].x);
    maxX = std::max(maxX, q.corners[k].x);
    minY = std::min(minY, q.corners[k].y);
    maxY = std::max(maxY, q.corners[k].y);
  }
  // Touching edges count as reaching. A rotated quad whose box alone meets the area counts too,
  // which costs at most a needless redraw.
  return !(maxX < area.minX() || minX > area.maxX() || maxY < area.minY() || minY > area.maxY());
}

// Leaves out the texture pointer, which is null in a remembered quad; matches() compares the ids
// instead.
bool sameQuad(const DrawQuad& a, const DrawQuad& b) {
  for (int k = 0; k < 4; ++k)
    if (a.corners[k].x != b.corners[k].x || a.corners[k].y != b.corners[k].y) return false;
  return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.blend == b.blend;
}

}  // namespace

bool FrameMemory::matches(const DrawList& quads, const Rect& visible) const {
  if (!known_ || visible.origin.x != visible_.origin.x || visible.origin.y != visible_.origin.y ||
      visible.size.width != visible_.size.width || visible.size.height != visible_.size.height)
    return false;
  std::size_t n = 0;
  for (const DrawQuad& q : quads) {
    if (!reaches(q, visible)) continue;
    if (n == quads_.size()) return false;
    const Quad& was = quads_[n++];
    if ((q.texture ? q.texture->id() : 0) != was.texture || !sameQuad(q, was.quad)) return false;
  }
  // With three quads remembered and only two reaching now, n ends at 2 and the frame differs.
  return n == quads_.size();
}

void FrameMemory::remember(const DrawList& quads, const Rect& visible) {
  // Kept in place: the memory's room grows to the busiest frame once and is reused.
  quads_.clear();
  for (const DrawQuad& q : quads) {
    if (!reaches(q, visible)) continue;
    Quad& kept = quads_.emplace_back();
    kept.texture = q.texture ? q.texture->id() : 0;
    kept.quad = q;
    kept.quad.texture = nullptr;
  }
  visible_ = visible;
  known_ = true;
}

}  // namespace eng
