// The title's switch: its held button, the hold that steps the mode, and its place.
#include "assist_switch.h"

#include <memory>

#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "src/base/sound.h"
#include "src/photo/hold_button.h"

namespace game::assist {

namespace {

// The title's lower left corner, clear of the play button and the heroine.
constexpr eng::Vec2 kSwitchAt{60, 60};
// The ring of dots, round the 84-unit button.
constexpr float kRingRadius = 56;

AssistMode after(AssistMode mode) {
  switch (mode) {
    case AssistMode::Off:
      return AssistMode::Keys;
    case AssistMode::Keys:
      return AssistMode::Scan;
    case AssistMode::Scan:
      return AssistMode::Off;
  }
  return AssistMode::Off;
}

}  // namespace

AssistSwitch::AssistSwitch() {
  setName("assistSwitch");
  eng::TouchListener listener;
  listener.swallow = true;
  listener.began = [this](const eng::Touch& touch) {
    if (!built_ || !hold->contains(touch.designPoint)) return false;
    hold->start([this] { held(); });
    return true;
  };
  listener.ended = [this](const eng::Touch&) { hold->cancel(); };
  addTouchListener(std::move(listener));
}

void AssistSwitch::build() {
  if (built_ || !eng::Stage::instance().view()) return;
  built_ = true;
  const eng::Size visible = eng::Stage::instance().visibleSize();
  setSize(visible);
  const float scaleX = visible.width / 768.0f, scaleY = visible.height / 1024.0f;
  hold = add(std::make_unique<photo::HoldButton>("assistSwitchButton", "assist_switch.png",
                                                 kRingRadius, scaleX, scaleY));
  hold->setPosition(kSwitchAt.x * scaleX, kSwitchAt.y * scaleY);
}

void AssistSwitch::held() {
  const AssistOverlay* part = assistOverlay();
  const AssistMode mode = after(part ? part->mode() : AssistMode::Off);
  setAssist(mode);
  showMode(mode);
  playSound("Button.mp3");
}

void AssistSwitch::showMode(AssistMode mode) {
  hold->button->setPicture(mode == AssistMode::Off ? "assist_switch.png" : "assist_switch_on.png");
}

void AssistSwitch::sceneShown(eng::Scene& scene) {
  build();
  if (!built_) return;
  const bool title = scene.childCount() > 0 && scene.childAt(0)->name() == "HelloWorld";
  hold->cancel();
  hold->setVisible(title);
  const AssistOverlay* part = assistOverlay();
  showMode(part ? part->mode() : AssistMode::Off);
}

void installSwitch() {
  eng::Overlay* overlay = eng::Stage::instance().overlay();
  // Above the assist's ring, so that a grown-up can hold it while scanning takes every click.
  if (overlay) overlay->add(std::make_unique<AssistSwitch>(), 101);
}

}  // namespace game::assist
