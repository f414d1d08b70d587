// Building the quads of pictures for the frame's draw list.
#include "draw_list.h"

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

}  // namespace eng
