// Screen switches. Going to a screen always builds its scene anew and replaces the running scene
// through a 0.5 s fade through black; the old screen and all its state are discarded.
#pragma once

#include <memory>

namespace eng {
class Scene;
}

namespace game {

inline constexpr float kFadeSeconds = 0.5f;

// Builds a new scene of one screen.
using SceneFactory = std::unique_ptr<eng::Scene> (*)();

// The two screens every activity can lead back to. The base knows no screen: the app names them
// at start, before anything can ask to go there.
struct Destinations {
  SceneFactory title = nullptr;
  SceneFactory activitySelect = nullptr;
};
void setDestinations(Destinations destinations);

// A null scene (a screen that could not be built) leaves the running one where it is.
void goTo(std::unique_ptr<eng::Scene> scene);
void goToTitle();
void goToActivitySelect();

}  // namespace game
