// The overlay's defaults (it covers the visible area and lets every key through) and its parts.
#include "overlay.h"

#include <vector>

#include "stage.h"

namespace eng {

Overlay::Overlay() {
  setSize(Stage::instance().visibleSize());
}

bool Overlay::takeKey(int, bool) {
  return false;
}

void Overlay::sceneShown(Scene&) {}

bool Overlay::offerKey(int keyCode, bool pressed) {
  for (std::size_t i = childCount(); i-- > 0;) {
    auto* part = dynamic_cast<OverlayPart*>(childAt(i));
    if (part && !part->isDetached() && part->isVisible() && part->takeKey(keyCode, pressed))
      return true;
  }
  return takeKey(keyCode, pressed);
}

void Overlay::showScene(Scene& scene) {
  sceneShown(scene);
  // A copy: a part may add or remove parts when told.
  std::vector<OverlayPart*> parts;
  for (std::size_t i = 0; i < childCount(); ++i)
    if (auto* part = dynamic_cast<OverlayPart*>(childAt(i)); part && !part->isDetached())
      parts.push_back(part);
  for (OverlayPart* part : parts)
    part->sceneShown(scene);
}

bool OverlayPart::takeKey(int, bool) {
  return false;
}

void OverlayPart::sceneShown(Scene&) {}

bool Overlay::askToLeave(std::function<void()>) {
  return false;
}

}  // namespace eng
