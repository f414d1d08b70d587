// The leave question's layout and its one touch listener: a tap that ends on "stay" stays, a
// hold on "leave" that lasts leaves, and anything else answers nothing.
#include "leave_question.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "src/base/sound.h"

namespace game::photo {

namespace {

// Design points, placed at (scaleX * x, scaleY * y) like every screen's nodes.
constexpr eng::Vec2 kCardAt{384, 640};
constexpr eng::Vec2 kStayAt{384, 470};
constexpr eng::Vec2 kLeaveAt{384, 270};
constexpr eng::Vec2 kHintAt{384, 165};
constexpr float kRingRadius = 70;

}  // namespace

// The panel's nodes own the sprites through add(), and the members keep only plain pointers to
// them. The lambda captures the scale factors by reference, so it can't outlive this constructor.
LeaveQuestion::LeaveQuestion(eng::Size visible, float scaleX, float scaleY)
    : OverlayPanel("leaveQuestion", "leaveVeil", visible) {
  auto sprite = [&](const char* name, const char* file, eng::Vec2 at, int z) {
    auto made = std::make_unique<eng::Sprite>(file);
    made->setName(name);
    made->setPosition(at.x * scaleX, at.y * scaleY);
    made->setScale(scaleX, scaleY);
    return add(std::move(made), z);
  };
  card = sprite("leaveCard", "gate_question.png", kCardAt, 1);
  stayButton = sprite("leaveStay", "gate_stay.png", kStayAt, 2);
  holdHint = sprite("leaveHint", "gate_hold_hint.png", kHintAt, 2);
  leaveHold = add(
      std::make_unique<HoldButton>("leaveButton", "gate_leave.png", kRingRadius, scaleX, scaleY),
      2);
  // Only the position is scaled here: HoldButton's constructor has already applied the factors to
  // itself.
  leaveHold->setPosition(kLeaveAt.x * scaleX, kLeaveAt.y * scaleY);
  leaveButton = leaveHold->button;
}

// Calling this while the question is open replaces the callback and drops a hold in progress, but
// logs nothing more.
void LeaveQuestion::open(std::function<void()> leave) {
  leave_ = std::move(leave);
  forgetPress();
  onStay_ = false;
  leaveHold->cancel();
  if (!isVisible()) eng::logWrite(eng::LogPriority::Debug, kLogTag, "leave the game?");
  setVisible(true);
}

void LeaveQuestion::stay() {
  if (!isOpen()) return;
  eng::logWrite(eng::LogPriority::Debug, kLogTag, "leave the game? no");
  playSound("Button.mp3");
  close();
}

// The callback is dropped without being run, so an unfinished hold can't leave later.
void LeaveQuestion::close() {
  leaveHold->cancel();
  forgetPress();
  leave_ = nullptr;
  setVisible(false);
}

// Acts on the key's release; its press is ignored.
void LeaveQuestion::takeKey(int keyCode, bool pressed) {
  if (!pressed && (keyCode == eng::kKeyBack || keyCode == eng::kKeyReturn)) stay();
}

void LeaveQuestion::pressBegan(const eng::Touch& touch) {
  onStay_ = stayButton->box().contains(worldToLocal(touch.designPoint));
  if (leaveHold->contains(touch.designPoint)) {
    leaveHold->start([this] {
      eng::logWrite(eng::LogPriority::Debug, kLogTag, "leave the game? yes");
      // Moved out first, because close() clears leave_; the question is already hidden when the
      // callback runs.
      std::function<void()> leave = std::move(leave_);
      close();
      if (leave) leave();
    });
  }
}

// Sliding back onto the button doesn't resume the hold; it takes a new press, counted from zero.
void LeaveQuestion::pressMoved(const eng::Touch& touch) {
  if (leaveHold->isHolding() && !leaveHold->contains(touch.designPoint)) leaveHold->cancel();
}

void LeaveQuestion::pressEnded(const eng::Touch& touch) {
  leaveHold->cancel();
  // Both ends of the touch must fall on "stay": a finger that lands there and lifts elsewhere, or
  // the reverse, answers nothing.
  if (onStay_ && stayButton->box().contains(worldToLocal(touch.designPoint))) stay();
  onStay_ = false;
}

}  // namespace game::photo
