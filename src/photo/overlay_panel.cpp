// The panels' veil and their one touch listener, which keeps to the first finger.
#include "overlay_panel.h"

#include <memory>

#include "engine/core/sprite.h"

namespace game::photo {

namespace {

constexpr float kSquareSide = 8;  // the veil picture's side

}  // namespace

OverlayPanel::OverlayPanel(const char* name, const char* veilName, eng::Size visible) {
  setName(name);
  setSize(visible);
  auto made = std::make_unique<eng::Sprite>("photo_veil.png");
  made->setName(veilName);
  made->setPosition(visible.width / 2, visible.height / 2);
  // Stretches the square picture over the whole area, each axis on its own: a width of 768 gives
  // 768 / 8 = 96.
  made->setScale(visible.width / kSquareSide, visible.height / kSquareSide);
  veil = add(std::move(made), 0);

  eng::TouchListener touches;
  touches.began = [this](const eng::Touch& t) {
    // A later finger is claimed too, but touchId_ keeps the first one's id, so the later one's
    // moves and lift are dropped below.
    if (touching_) return true;
    touching_ = true;
    touchId_ = t.id;
    pressBegan(t);
    return true;
  };
  touches.moved = [this](const eng::Touch& t) {
    if (touching_ && t.id == touchId_) pressMoved(t);
  };
  touches.ended = [this](const eng::Touch& t) {
    // After forgetPress() the first finger's own lift stops here as well, so a pressBegan may have
    // no matching pressEnded.
    if (!touching_ || t.id != touchId_) return;
    touching_ = false;
    pressEnded(t);
  };
  touches.swallow = true;
  addTouchListener(std::move(touches));
  setVisible(false);
}

}  // namespace game::photo
