// One row of a screen's layout table: the member it fills, the picture or particle file, the
// design point, the z-order and what starts on the node once it is built.
#pragma once

#include <cstddef>

#include "engine/core/geometry.h"
#include "engine/core/particles.h"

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

// Builds a screen's layout: one node a row, in the table's order, each given the scale
// (scaleX, scaleY), then the row's actions.
template <class S, std::size_t N>
void buildLayout(S& screen, const LayoutRow<S> (&rows)[N]) {
  for (const LayoutRow<S>& row : rows) {
    if (row.sprite) {
      screen.*row.sprite = screen.addSprite(row.name, row.file, row.at, row.z);
    } else {
      eng::ParticleSystem* system =
          screen.addParticles(row.name, row.file, screen.design(row.at), row.z);
      system->setScale(screen.scaleX, screen.scaleY);
      screen.*row.particles = system;
    }
    if (row.start) (screen.*row.start)();
  }
}

}  // namespace game
