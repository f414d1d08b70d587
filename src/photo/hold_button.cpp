// The held button: its ring of dots as one timed sequence a dot, so what a hold has done so far
// is always on the screen, and nothing is left running once it is let go.
#include "hold_button.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/action.h"
#include "engine/core/sprite.h"

namespace game::photo {

namespace {

constexpr float kUnlitOpacity = 70;
constexpr float kPi = 3.14159265f;

}  // namespace

HoldButton::HoldButton(const char* name, const char* picture, float ringRadius, float scaleX,
                       float scaleY) {
  setName(std::string(name) + "Hold");
  setScale(scaleX, scaleY);
  auto made = std::make_unique<eng::Sprite>(picture);
  made->setName(name);
  button = add(std::move(made), 1);
  for (int i = 0; i < kHoldDots; ++i) {
    // Clockwise from the top, as a clock's hand goes round.
    const float angle = kPi / 2 - 2 * kPi * i / kHoldDots;
    auto dot = std::make_unique<eng::Sprite>("gate_dot.png");
    dot->setName(std::string(name) + "Dots[" + std::to_string(i) + "]");
    dot->setPosition(ringRadius * std::cos(angle), ringRadius * std::sin(angle));
    dot->setVisible(false);
    dots[i] = add(std::move(dot), 2);
  }
}

bool HoldButton::contains(eng::Vec2 point) const {
  return isVisible() && button->isVisible() && button->box().contains(worldToLocal(point));
}

void HoldButton::start(std::function<void()> done) {
  cancel();
  holding_ = true;
  for (int i = 0; i < kHoldDots; ++i) {
    eng::Sprite* dot = dots[i];
    dot->setOpacity(i == 0 ? 255 : static_cast<int>(kUnlitOpacity));
    dot->setVisible(true);
    if (i == 0) continue;
    dot->play(eng::sequence(eng::wait(kHoldSeconds * i / kHoldDots),
                            eng::callBack([dot] { dot->setOpacity(255); })));
  }
  button->play(eng::sequence(eng::wait(kHoldSeconds), eng::callBack([this, done] {
                               holding_ = false;
                               for (eng::Sprite* dot : dots)
                                 dot->setVisible(false);
                               if (done) done();
                             })));
}

void HoldButton::cancel() {
  holding_ = false;
  button->stopActions();
  for (eng::Sprite* dot : dots) {
    dot->stopActions();
    dot->setVisible(false);
  }
}

int HoldButton::litDots() const {
  int lit = 0;
  for (const eng::Sprite* dot : dots)
    lit += dot->isVisible() && dot->opacity() == 255;
  return lit;
}

}  // namespace game::photo
