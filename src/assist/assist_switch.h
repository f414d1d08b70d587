// The title's switch for assisted play, behind the grown-ups' gate: a button in the corner that
// does nothing to a tap; held for two seconds, its ring of dots lighting from the first moment,
// it steps assisted play from off to the keys, to one-switch scanning and back to off, without
// a word to read.
#pragma once

#include "assist_overlay.h"
#include "engine/core/overlay.h"

namespace game::photo {
class HoldButton;
}

namespace game::assist {

class AssistSwitch : public eng::OverlayPart {
 public:
  AssistSwitch();

  photo::HoldButton* hold = nullptr;

  void sceneShown(eng::Scene& scene) override;
  const char* kind() const override { return "assistSwitch"; }

 private:
  void build();
  void held();
  void showMode(AssistMode mode);

  bool built_ = false;
};

// Puts the switch on the stage's overlay.
void installSwitch();

}  // namespace game::assist
