// What the gallery and the question whether to leave share: a panel over the whole visible area,
// on a dark veil, built hidden, that while shown takes every touch (so the screen beneath gets
// none) and answers only the first finger down.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/node.h"

namespace eng {
class Sprite;
}

namespace game::photo {

class OverlayPanel : public eng::Node {
 public:
  eng::Sprite* veil = nullptr;

 protected:
  OverlayPanel(const char* name, const char* veilName, eng::Size visible);

  // The first finger's press, moves and lift; other fingers are taken and do nothing.
  virtual void pressBegan(const eng::Touch& touch) = 0;
  virtual void pressMoved(const eng::Touch& touch) = 0;
  virtual void pressEnded(const eng::Touch& touch) = 0;
  // Forgets the finger that is down: its lift will do nothing.
  void forgetPress() { touching_ = false; }

 private:
  bool touching_ = false;
  int touchId_ = 0;
};

}  // namespace game::photo
