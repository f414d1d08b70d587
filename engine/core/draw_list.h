// What a frame draws: textured or solid quads in drawing order, in design units. The engine
// builds the list; hosts turn it into pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry.h"

namespace eng {

class Texture;

// Blend factors as OpenGL numbers them (particle files store these), e.g. 1 = ONE,
// 0x0302 = SRC_ALPHA, 0x0303 = ONE_MINUS_SRC_ALPHA.
struct BlendFunc {
  int src = 0x0302;
  int dst = 0x0303;

  constexpr bool operator==(const BlendFunc&) const = default;
};

inline constexpr BlendFunc kBlendAlpha{0x0302, 0x0303};
inline constexpr BlendFunc kBlendPremultiplied{1, 0x0303};
inline constexpr BlendFunc kBlendAdditive{0x0302, 1};

// How every renderer draws a blend function: additive for (SRC_ALPHA or ONE, ONE), alpha
// blending for everything else.
constexpr bool isAdditive(BlendFunc blend) {
  return blend.dst == 1 && (blend.src == 0x0302 || blend.src == 1);
}

struct DrawQuad {
  const Texture* texture = nullptr;  // null: a solid quad of `color`
  // Corners in design space: bottom-left, bottom-right, top-right, top-left.
  Vec2 corners[4];
  // Texture coordinates of the bottom-left and top-right corners (v grows downwards).
  float u0 = 0, v0 = 1, u1 = 1, v1 = 0;
  Color4 color;  // tint, with the node's opacity in `a`
  BlendFunc blend = kBlendAlpha;
};

using DrawList = std::vector<DrawQuad>;

// What the last frame shown drew, to tell whether the next one would look any different: a
// still screen then costs its host no drawing and no present. Only quads that reach the visible
// area count (particles emitted off-screen change nothing one can see). Pictures are compared
// by their ids, which stay unique however memory is reused.
class FrameMemory {
 public:
  // True when the quads of `quads` that reach `visible` (design units) are exactly those last
  // remembered.
  bool matches(const DrawList& quads, const Rect& visible) const;
  void remember(const DrawList& quads, const Rect& visible);
  // Nothing remembered: the next frame is drawn whatever it shows (a window exposed again).
  void forget() { known_ = false; }

 private:
  struct Quad {
    std::uint64_t texture = 0;
    DrawQuad quad;  // its texture pointer cleared
  };
  std::vector<Quad> quads_;
  Rect visible_;
  bool known_ = false;
};

// Appends the quad of a picture drawn over the rectangle (0, 0, size) of a node's content space.
void appendQuad(DrawList& out, const Texture* texture, Size size, const Affine& world,
                Color4 color);

}  // namespace eng
