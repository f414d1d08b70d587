// What a player can do next on the screen on show, each with the touch a finger makes there: the
// screen's buttons, tray arrows, tools, thumbnails and wardrobe buttons, the overlay's camera
// and gallery, and with a tool in the hand the places it works on. Read from the screens' own
// rows; every touch goes through the screens' own handlers, as a finger's would.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {
class Layer;
class Node;
}  // namespace eng

namespace game::assist {

enum class Gesture {
  Tap,      // down and up at one point
  Hold,     // down, `holdSeconds`, up
  Take,     // down on a tool: it stays in the hand, the finger stays down
  Work,     // the finger in the hand moves along `path`, still down
  PutBack,  // the finger in the hand lets go: the tool goes home
  Back,     // the Back key
};

struct Target {
  std::string name;  // the node's name; "putBack" and "back" for those two
  const eng::Node* node = nullptr;
  eng::Rect box{};  // where the ring goes, in the screen's units
  Gesture gesture = Gesture::Tap;
  std::vector<eng::Vec2> path;  // finger points in the screen's units; Tap, Hold, Take: one
  float holdSeconds = 0;
};

// Seconds a hold lasts: a little past the gallery's delete.
inline constexpr float kHoldSeconds = 2.2f;

// The targets in reading order (rows from the top, left to right in a row), then Back. `finger`
// is where the player's finger holding a tool is, or null when none is held by one.
std::vector<Target> targets(const eng::Layer& layer, const eng::Vec2* finger);

// True while the overlay's gallery is open and takes every touch.
bool galleryOpen();

}  // namespace game::assist
