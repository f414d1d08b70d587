// Screen switches. Going to a screen always builds its scene anew and replaces the running scene
// through a 0.5 s fade through black; the old screen and all its state are discarded.
#pragma once

#include <memory>

namespace eng {
class Scene;
}

namespace game {

inline constexpr float kFadeSeconds = 0.5f;

void goTo(std::unique_ptr<eng::Scene> scene);
void goToTitle();
void goToActivitySelect();

}  // namespace game
