// One row of a screen's layout table: the member it fills, the picture or particle file, the
// design point, the z-order and what starts on the node once it is built.
#pragma once

#include "engine/core/geometry.h"

namespace eng {
class Sprite;
class ParticleSystem;
}  // namespace eng

namespace game {

template <class S>
struct LayoutRow {
  // Exactly one of the two is set: the row makes a sprite or a particle system.
  eng::Sprite* S::*sprite = nullptr;
  eng::ParticleSystem* S::*particles = nullptr;
  const char* name = "";  // the member's name, given to the node
  const char* file = "";
  eng::Vec2 at;  // design point
  int z = 0;
  void (S::*start)() = nullptr;  // actions started right after the node is added
};

}  // namespace game
