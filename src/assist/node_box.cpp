// Node boxes in a layer's space and the screen on show.
#include "node_box.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"

namespace game::assist {

// Carries the node's four corners through its world transform and, when a space is given, on into
// that node's units, then spans them with an upright rectangle. A null space leaves the box in
// world units. The screen on show is the first child of the pending scene, or of the current one
// when none is pending.
eng::Rect boxIn(const eng::Node& node, const eng::Node* space) {
  const eng::Size size = node.size();
  const eng::Affine world = node.worldTransform();
  const eng::Vec2 corners[4] = {
      {0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    eng::Vec2 p = world.apply(corners[i]);
    if (space) p = space->worldToLocal(p);
    // Corner 0 seeds all four limits; starting from the zeros above would stretch every box to the
    // origin.
    minX = i == 0 ? p.x : std::min(minX, p.x);
    maxX = i == 0 ? p.x : std::max(maxX, p.x);
    minY = i == 0 ? p.y : std::min(minY, p.y);
    maxY = i == 0 ? p.y : std::max(maxY, p.y);
  }
  return eng::Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

eng::Layer* shownLayer() {
  eng::Stage& stage = eng::Stage::instance();
  eng::Scene* scene = stage.pendingScene() ? stage.pendingScene() : stage.currentScene();
  if (!scene || scene->childCount() == 0) return nullptr;
  // Null as well when the first child is not a Layer, so callers must test the result.
  return dynamic_cast<eng::Layer*>(scene->childAt(0));
}

}  // namespace game::assist
