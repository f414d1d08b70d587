// The JSON line `dump` and `tree` print for a node.
#pragma once

#include <string>

namespace eng {
class Node;
}

namespace makeover {

// {"node":…,"kind":…,[kind's own fields],"x":…,"y":…,"scaleX":…,"scaleY":…,"rotation":…,
// "opacity":…,"visible":…,"z":…,"box":[left,bottom,width,height]}, with x and y in the parent's
// space and the box in `layer`'s space.
std::string nodeJson(const eng::Node& node, const eng::Node* layer);

}  // namespace makeover
