// Touch and key events as the engine delivers them to listeners attached to nodes.
#pragma once

#include <functional>

#include "geometry.h"

namespace eng {

// The Android back button arrives as this key code (Escape on a desktop is mapped to it).
inline constexpr int kKeyBack = 6;
// The keys besides Back that the hosts pass on, for play without a touch screen: arrows, Tab,
// Space and Return; a gamepad's D-pad and its A and B buttons; and any other key or button as
// one code (a switch is one of those).
inline constexpr int kKeyUp = 19;
inline constexpr int kKeyDown = 20;
inline constexpr int kKeyLeft = 21;
inline constexpr int kKeyRight = 22;
inline constexpr int kKeyTab = 61;
inline constexpr int kKeySpace = 62;
// Return or Enter on a keyboard, as Android's enter key.
inline constexpr int kKeyEnter = 66;
inline constexpr int kPadUp = 210;
inline constexpr int kPadDown = 211;
inline constexpr int kPadLeft = 212;
inline constexpr int kPadRight = 213;
inline constexpr int kPadA = 214;
inline constexpr int kPadB = 215;
inline constexpr int kKeyOther = 250;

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
