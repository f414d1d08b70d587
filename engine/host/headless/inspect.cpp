// Scene lookup, node boxes in a layer's space and points to surface pixels for inspection.
#include "inspect.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"

namespace eng::headless {

Scene* shownScene() {
  return Stage::instance().shownScene();
}

Layer* shownLayer() {
  return Stage::instance().shownLayer();
}

Rect boxIn(const Node& node, const Node* space) {
  return node.boxIn(space);
}

Vec2 toSurfacePixels(Vec2 point, const Node* space) {
  Vec2 world = space ? space->localToWorld(point) : point;
  const View* view = Stage::instance().view();
  return view ? view->toSurface(world) : world;
}

}  // namespace eng::headless
