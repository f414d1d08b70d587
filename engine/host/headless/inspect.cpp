// Scene lookup, node boxes in a layer's space and points to surface pixels for inspection.
#include "inspect.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"

namespace eng::headless {

// Finds the screen a tool should inspect and maps its nodes to boxes and pixels. A pending scene
// wins over the current one, so lookups during a switch already see the incoming screen, whose
// first child is taken as its layer. Boxes and points go through world space, and a null space
// means they are already there.
Scene* shownScene() {
  Stage& stage = Stage::instance();
  if (Scene* pending = stage.pendingScene()) return pending;
  return stage.currentScene();
}

Layer* shownLayer() {
  Scene* scene = shownScene();
  if (!scene || scene->childCount() == 0) return nullptr;
  return dynamic_cast<Layer*>(scene->childAt(0));
}

Rect boxIn(const Node& node, const Node* space) {
  Size size = node.size();
  Affine world = node.worldTransform();
  const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  // Rotation can make any corner the extreme one, so all four are mapped: a 10 x 20 node turned 90
  // degrees gives a 20 x 10 box.
  for (int i = 0; i < 4; ++i) {
    Vec2 p = world.apply(corners[i]);
    if (space) p = space->worldToLocal(p);
    if (i == 0) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      continue;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

Vec2 toSurfacePixels(Vec2 point, const Node* space) {
  Vec2 world = space ? space->localToWorld(point) : point;
  const View* view = Stage::instance().view();
  return view ? view->toSurface(world) : world;
}

}  // namespace eng::headless
