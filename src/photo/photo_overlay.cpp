// The photo overlay: its buttons placed per screen from one table, the photo itself (frame,
// PNG, album), its flash, shutter and "not saved" cue, and the gallery on the title.
#include "photo_overlay.h"

#include <memory>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/photo_album.h"
#include "engine/core/photo_keeper.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "gallery.h"
#include "leave_question.h"
#include "photo_frame.h"
#include "src/app/game_app.h"
#include "src/base/sound.h"

namespace game::photo {

namespace {

constexpr float kFlashSeconds = 0.35f;
// Bright, yet the screen still shows through: the child sees what the photo caught.
constexpr int kFlashOpacity = 230;
constexpr float kCueFadeSeconds = 0.5f;
// Left of the camera button, on its row, so that it covers nothing the button does not.
constexpr eng::Vec2 kNotSavedAt{540, 966};
constexpr float kSquareSide = 8;  // the flash picture's side

// The layer of a scene carries its class name.
std::string screenOf(const eng::Scene& scene) {
  return scene.childCount() > 0 ? scene.childAt(0)->name() : std::string();
}

}  // namespace

void PhotoOverlay::build() {
  built_ = true;
  // Photos written on the keeper's thread are heard of here, one frame at a time.
  setTicking(true);
  const eng::Size visible = eng::Stage::instance().visibleSize();
  setSize(visible);
  setName("overlay");
  scaleX_ = visible.width / 768.0f;
  scaleY_ = visible.height / 1024.0f;

  buttonMenu = add(std::make_unique<eng::Menu>(), 0);
  buttonMenu->setName("overlayMenu");
  cameraButton = buttonMenu->addButton(std::make_unique<eng::MenuButton>(
      "photo_camera.png", "photo_camera_pressed.png", [this](eng::Node*) { takePhoto(); }));
  cameraButton->setName("cameraButton");
  galleryButton = buttonMenu->addButton(std::make_unique<eng::MenuButton>(
      "photo_gallery.png", "photo_gallery_pressed.png", [this](eng::Node*) { openGallery(); }));
  galleryButton->setName("galleryButton");
  for (eng::MenuButton* button : {cameraButton, galleryButton}) {
    button->setScale(scaleX_, scaleY_);
    button->setVisible(false);
  }

  notSaved = add(std::make_unique<eng::Sprite>("photo_not_saved.png"), 1);
  notSaved->setName("notSaved");
  notSaved->setPosition(kNotSavedAt.x * scaleX_, kNotSavedAt.y * scaleY_);
  notSaved->setScale(scaleX_, scaleY_);
  notSaved->setVisible(false);

  flash = add(std::make_unique<eng::Sprite>("photo_flash.png"), 2);
  flash->setName("flash");
  flash->setPosition(visible.width / 2, visible.height / 2);
  flash->setScale(visible.width / kSquareSide, visible.height / kSquareSide);
  flash->setVisible(false);

  gallery = add(std::make_unique<Gallery>(visible, scaleX_, scaleY_), 3);
  gallery->setClosedObserver([this] { galleryButton->setVisible(true); });

  leaveQuestion = add(std::make_unique<LeaveQuestion>(visible, scaleX_, scaleY_), 4);
}

void PhotoOverlay::sceneShown(eng::Scene& scene) {
  // Built on the first screen: only then does the stage have its view and visible size.
  if (!built_) build();
  if (gallery->isOpen()) gallery->close();
  if (leaveQuestion->isOpen()) leaveQuestion->close();
  const std::string screen = screenOf(scene);
  cameraButton->setVisible(false);
  galleryButton->setVisible(false);
  const eng::Vec2 centre = buttonMenu->position();
  for (const ButtonPlace& place : kButtonPlaces) {
    if (screen != place.screen) continue;
    eng::MenuButton* button = place.button == OverlayButton::Camera ? cameraButton : galleryButton;
    // Menu items stand relative to the menu, which stands at the centre of the visible area.
    button->setPosition(place.at.x * scaleX_ - centre.x, place.at.y * scaleY_ - centre.y);
    button->setPressed(false);
    button->setVisible(true);
  }
}

bool PhotoOverlay::takeKey(int keyCode, bool pressed) {
  if (leaveQuestion && leaveQuestion->isOpen()) {
    leaveQuestion->takeKey(keyCode, pressed);
    return true;
  }
  if (!gallery || !gallery->isOpen()) return false;
  // Back closes the gallery; no key reaches the screen beneath while it is open.
  if (keyCode == eng::kKeyBack && !pressed) closeGallery();
  return true;
}

void PhotoOverlay::takePhoto() {
  ++last_.taken;
  // The frame is the one shown now; where the host has the means, its pixels are read back
  // over the next frames and it is encoded and written on another thread, and what became of
  // it is heard in tick().
  std::string error;
  const bool handedIn = eng::photoKeeper().keepShownFrame(error, &framePhoto);

  flash->stopActions();
  flash->setOpacity(kFlashOpacity);
  flash->setVisible(true);
  flash->play(eng::sequence(eng::fadeOut(kFlashSeconds),
                            eng::callBack([this] { flash->setVisible(false); })));
  playSound("Shutter.mp3");
  if (!handedIn) {
    settle({false, {}, error});
    return;
  }
  // A host without the thread has kept it already.
  takeFinishedPhotos();
}

void PhotoOverlay::tick(float) {
  takeFinishedPhotos();
}

void PhotoOverlay::takeFinishedPhotos() {
  for (const eng::PhotoAlbum::Kept& kept : eng::photoKeeper().takeFinished())
    settle(kept);
}

void PhotoOverlay::settle(const eng::PhotoAlbum::Kept& kept) {
  last_.kept = kept.ok;
  last_.where = kept.where;
  last_.error = kept.error;
  if (kept.ok) {
    if (!toldWhere_) {
      // Once a run, so a grown-up learns where to look without the terminal filling up.
      toldWhere_ = true;
      std::string place = eng::photoAlbum().keptIn();
      if (place.empty()) place = last_.where.substr(0, last_.where.find_last_of('/'));
      eng::logWrite(eng::LogPriority::Info, kLogTag, "photos are kept in %s", place.c_str());
    }
    return;
  }

  eng::logWrite(eng::LogPriority::Warn, kLogTag, "photo not saved: %s", last_.error.c_str());
  notSaved->stopActions();
  notSaved->setOpacity(255);
  notSaved->setVisible(true);
  notSaved->play(eng::sequence(eng::wait(kNotSavedSeconds), eng::fadeOut(kCueFadeSeconds),
                               eng::callBack([this] { notSaved->setVisible(false); })));
}

bool PhotoOverlay::askToLeave(std::function<void()> leave) {
  // Asked only once the overlay stands on a screen; before that the host asks its own way.
  if (!built_) return false;
  if (gallery->isOpen()) closeGallery();
  leaveQuestion->open(std::move(leave));
  return true;
}

void PhotoOverlay::openGallery() {
  playSound("Button.mp3");
  galleryButton->setVisible(false);
  gallery->open();
}

void PhotoOverlay::closeGallery() {
  gallery->close();
  galleryButton->setVisible(true);
}

PhotoOverlay* photoOverlay() {
  return dynamic_cast<PhotoOverlay*>(eng::Stage::instance().overlay());
}

void installOverlay() {
  eng::Stage::instance().setOverlay(std::make_unique<PhotoOverlay>());
}

}  // namespace game::photo

extern "C" void app_init_with_photos(void* javaEnv) {
  app_init(javaEnv);
  game::photo::installOverlay();
}
