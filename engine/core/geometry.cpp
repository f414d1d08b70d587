// Rectangle tests and affine transform arithmetic.
#include "geometry.h"

#include <algorithm>

namespace eng {

bool Rect::contains(Vec2 p) const {
  return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

// Only a strict gap separates the two, so rectangles that merely share an edge or corner
// intersect: x ranges 0..10 and 10..20 do.
bool Rect::intersects(const Rect& o) const {
  return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
}

Affine Affine::operator*(const Affine& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverted() const {
  float det = a * d - b * c;
  // A zero scale on either axis lands here. The identity comes back, so Node::worldToLocal then
  // returns its point unchanged.
  if (det == 0) return {};
  float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Affine::applyToRect(const Rect& r) const {
  // Rotation can make any corner the extreme one: a 2x1 box at the origin turned 90 degrees
  // clockwise gives origin (0, -2), size 1x2.
  Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
               apply({r.maxX(), r.maxY()}), apply({r.minX(), r.maxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace eng
