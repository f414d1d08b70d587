// The title's switch: its button and hold ring, the hold that steps the mode, and its place.
#include "assist_switch.h"

#include <memory>

#include "engine/core/action.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "src/base/sound.h"

namespace game::assist {

namespace {

// The title's lower left corner, clear of the play button and the heroine.
constexpr eng::Vec2 kSwitchAt{60, 60};
// The ring shows at once, a fifth grown, so that the finger sees an answer from the first frame.
constexpr float kRingStart = 0.2f;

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
    if (!built_ || !button->isVisible()) return false;
    const eng::Vec2 at = worldToLocal(touch.designPoint);
    if (!button->box().contains(at)) return false;
    holding_ = true;
    holdRing->stopActions();
    holdRing->setScale(kRingStart * scaleX_, kRingStart * scaleY_);
    holdRing->setVisible(true);
    holdRing->play(eng::sequence(eng::scaleTo(kSwitchHoldSeconds, scaleX_, scaleY_),
                                 eng::callBack([this] { held(); })));
    return true;
  };
  listener.ended = [this](const eng::Touch&) {
    holding_ = false;
    holdRing->stopActions();
    holdRing->setVisible(false);
  };
  addTouchListener(std::move(listener));
}

void AssistSwitch::build() {
  if (built_ || !eng::Stage::instance().view()) return;
  built_ = true;
  const eng::Size visible = eng::Stage::instance().visibleSize();
  setSize(visible);
  scaleX_ = visible.width / 768.0f;
  scaleY_ = visible.height / 1024.0f;
  holdRing = add(std::make_unique<eng::Sprite>("assist_hold_ring.png"), 0);
  holdRing->setName("assistHoldRing");
  button = add(std::make_unique<eng::Sprite>("assist_switch.png"), 1);
  button->setName("assistSwitchButton");
  for (eng::Sprite* s : {holdRing, button}) {
    s->setPosition(kSwitchAt.x * scaleX_, kSwitchAt.y * scaleY_);
    s->setScale(scaleX_, scaleY_);
  }
  holdRing->setVisible(false);
}

void AssistSwitch::held() {
  holdRing->setVisible(false);
  const AssistOverlay* part = assistOverlay();
  const AssistMode mode = after(part ? part->mode() : AssistMode::Off);
  setAssist(mode);
  showMode(mode);
  playSound("Button.mp3");
}

void AssistSwitch::showMode(AssistMode mode) {
  button->setPicture(mode == AssistMode::Off ? "assist_switch.png" : "assist_switch_on.png");
}

void AssistSwitch::sceneShown(eng::Scene& scene) {
  build();
  if (!built_) return;
  const bool title = scene.childCount() > 0 && scene.childAt(0)->name() == "HelloWorld";
  button->setVisible(title);
  holdRing->stopActions();
  holdRing->setVisible(false);
  const AssistOverlay* part = assistOverlay();
  showMode(part ? part->mode() : AssistMode::Off);
}

void installSwitch() {
  eng::Overlay* overlay = eng::Stage::instance().overlay();
  // Above the assist's ring, so that a grown-up can hold it while scanning takes every click.
  if (overlay) overlay->add(std::make_unique<AssistSwitch>(), 101);
}

}  // namespace game::assist
