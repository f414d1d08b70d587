// What the scenario runner and the game tests look at: the screen being shown and where a node
// lies in it.
#pragma once

#include "engine/core/geometry.h"

namespace eng {
class Layer;
class Node;
class Scene;
}  // namespace eng

namespace eng::headless {

// The scene queries answer for: a switch that is pending or fading in wins over the one that
// is leaving, so a script sees the screen it asked for as soon as it asked.
Scene* shownScene();
// That scene's layer (its first child), or null.
Layer* shownLayer();

// The box around `node`'s content rectangle after every transform up to the world, expressed in
// `space`'s own coordinates (world coordinates when `space` is null).
Rect boxIn(const Node& node, const Node* space);

// A point of `space` (world when null) as surface pixels with a top-left origin, the way a
// platform reports a touch there. Falls back to the point itself when the stage has no view.
Vec2 toSurfacePixels(Vec2 point, const Node* space);

}  // namespace eng::headless
