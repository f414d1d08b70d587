// The grown-ups' gate: a button that acts only after it is held for two seconds, with a ring of
// dots around it that lights from the first moment of the press, one dot at a time, so a grown-up
// sees at once that holding is the way and a child's tap or brush does nothing. The gallery's
// delete, the page's download and the question whether to leave all pass through it.
#pragma once

#include <functional>

#include "engine/core/geometry.h"
#include "engine/core/node.h"

namespace eng {
class Sprite;
}

namespace game::photo {

// Seconds a hold must last before its button acts.
inline constexpr float kHoldSeconds = 2.0f;
inline constexpr int kHoldDots = 12;

class HoldButton : public eng::Node {
 public:
  eng::Sprite* button = nullptr;
  eng::Sprite* dots[kHoldDots] = {};

  // A button named `name` showing `picture`, with its ring `ringRadius` design units from its
  // centre; the node takes the screens' factors as its scale.
  HoldButton(const char* name, const char* picture, float ringRadius, float scaleX, float scaleY);

  // Whether a point of the overlay's space falls on the button, shown.
  bool contains(eng::Vec2 point) const;
  // Lights the first dot now and the rest over kHoldSeconds; `done` runs when the last is lit.
  void start(std::function<void()> done);
  // Lets the hold go, the ring hidden.
  void cancel();
  bool isHolding() const { return holding_; }
  // How many dots are lit.
  int litDots() const;

 private:
  bool holding_ = false;
};

}  // namespace game::photo
