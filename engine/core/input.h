// Touch and key events as the engine delivers them to listeners attached to nodes.
#pragma once

#include <functional>

#include "geometry.h"

namespace eng {

// The Android back button arrives as this key code (Escape on a desktop is mapped to it).
inline constexpr int kKeyBack = 6;
// A key the game has no use of its own for (a phone's "unknown" key). Hosts still pass it on,
// since to someone playing with one switch every key is the switch.
inline constexpr int kKeyOther = 0;
// The keys of assisted play as every host reports them, numbered as a phone numbers them so
// that a device's own codes pass through. A gamepad's direction pad and stick arrive as the
// arrows; its buttons as their own codes.
inline constexpr int kKeyUp = 19;
inline constexpr int kKeyDown = 20;
inline constexpr int kKeyLeft = 21;
inline constexpr int kKeyRight = 22;
inline constexpr int kKeyTab = 61;
inline constexpr int kKeySpace = 62;
inline constexpr int kKeyReturn = 66;
inline constexpr int kPadA = 96;  // the confirming button (the lowest of the four)
inline constexpr int kPadB = 97;  // the cancelling one (right of it)
inline constexpr int kPadX = 99;
inline constexpr int kPadY = 100;
inline constexpr int kPadStart = 108;

struct Touch {
  int id = 0;
  // Surface pixels, origin at the top-left corner, as the platform reports them.
  Vec2 surfacePoint;
  // The same point in the engine's drawing space (design units, origin lower-left).
  Vec2 designPoint;
};

// One touch at a time: each touch is offered to `began`; returning true claims it, and only a
// claimed touch's moves and end reach `moved` and `ended`. A swallowing listener that claims a
// touch keeps it from every listener below it in the drawing order.
struct TouchListener {
  std::function<bool(const Touch&)> began;
  std::function<void(const Touch&)> moved;
  std::function<void(const Touch&)> ended;
  bool swallow = false;
};

struct KeyListener {
  std::function<void(int keyCode)> pressed;
  std::function<void(int keyCode)> released;
};

}  // namespace eng
