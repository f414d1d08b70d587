// Plain value types of the engine: points, sizes, rectangles, colours and 2-D affine transforms.
#pragma once

#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
  float width = 0;
  float height = 0;

  constexpr bool operator==(const Size&) const = default;
};

// Origin is the lower-left corner (the engine's drawing space has y pointing up).
struct Rect {
  Vec2 origin;
  Size size;

  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  Vec2 centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
  // Edges count as inside, so a point on the border of a button hits it.
  bool contains(Vec2 p) const;
  bool intersects(const Rect& other) const;
};

struct Color3 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;

  constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  constexpr bool operator==(const Color4&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (this * other): applies `other` first, then this.
  Affine operator*(const Affine& other) const;
  Affine inverted() const;
  // Axis-aligned box around the transformed rectangle.
  Rect applyToRect(const Rect& r) const;
};

}  // namespace eng
