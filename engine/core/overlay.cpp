// The overlay's defaults: it covers the visible area and lets every key through.
#include "overlay.h"

#include "stage.h"

namespace eng {

Overlay::Overlay() {
  setSize(Stage::instance().visibleSize());
}

bool Overlay::takeKey(int, bool) {
  return false;
}

void Overlay::sceneShown(Scene&) {}

bool Overlay::askToLeave(std::function<void()>) {
  return false;
}

}  // namespace eng
