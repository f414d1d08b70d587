// The question whether to leave the game, drawn by the game over the title on every host that
// asks it (the desktop, the page): a big "stay" that a tap, Back or Return chooses, and "leave"
// behind the grown-ups' gate of a two-second hold. While it is open it takes every touch.
#pragma once

#include <functional>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "hold_button.h"
#include "overlay_panel.h"

namespace eng {
class Sprite;
}

namespace game::photo {

class LeaveQuestion : public OverlayPanel {
 public:
  eng::Sprite* card = nullptr;
  eng::Sprite* stayButton = nullptr;
  HoldButton* leaveHold = nullptr;
  eng::Sprite* leaveButton = nullptr;
  eng::Sprite* holdHint = nullptr;

  LeaveQuestion(eng::Size visible, float scaleX, float scaleY);

  // Shows the question; `leave` runs once if the player holds "leave" to its end.
  void open(std::function<void()> leave);
  // Closes it as "stay", saying so in the log.
  void stay();
  // Closes it without an answer (the screen beneath is going).
  void close();
  bool isOpen() const { return isVisible(); }
  // Back and Return both mean "stay".
  void takeKey(int keyCode, bool pressed);

 private:
  void pressBegan(const eng::Touch& touch) override;
  void pressMoved(const eng::Touch& touch) override;
  void pressEnded(const eng::Touch& touch) override;

  std::function<void()> leave_;
  bool onStay_ = false;
};

}  // namespace game::photo
