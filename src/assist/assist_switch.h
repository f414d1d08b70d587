// The title's switch for assisted play, for a grown-up: a button in the corner that does
// nothing to a tap; held for two seconds, its ring growing from the first moment, it steps
// assisted play from off to the keys, to one-switch scanning and back to off, without a word to
// read.
#pragma once

#include "assist_overlay.h"
#include "engine/core/overlay.h"

namespace eng {
class Sprite;
}

namespace game::assist {

// Seconds the switch must be held.
inline constexpr float kSwitchHoldSeconds = 2.0f;

class AssistSwitch : public eng::OverlayPart {
 public:
  AssistSwitch();

  eng::Sprite* button = nullptr;
  eng::Sprite* holdRing = nullptr;

  void sceneShown(eng::Scene& scene) override;
  const char* kind() const override { return "assistSwitch"; }

 private:
  void build();
  void held();
  void showMode(AssistMode mode);

  bool built_ = false;
  bool holding_ = false;
  float scaleX_ = 1;
  float scaleY_ = 1;
};

// Puts the switch on the stage's overlay.
void installSwitch();

}  // namespace game::assist
