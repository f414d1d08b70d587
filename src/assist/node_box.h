// Where a node stands as a player sees it: its box in another node's space, and the screen on
// show, for what points at the screens' nodes from outside their trees.
#pragma once

#include "engine/core/geometry.h"

namespace eng {
class Layer;
class Node;
}  // namespace eng

namespace game::assist {

// The node's box, all four corners through every transform above it, in `space`'s units.
eng::Rect boxIn(const eng::Node& node, const eng::Node* space);
// The screen's layer a touch reaches now or next: the scene asked for, else the running one.
eng::Layer* shownLayer();

}  // namespace game::assist
