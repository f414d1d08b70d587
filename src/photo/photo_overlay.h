// The game's overlay: a camera button on the three activity scenes (a photo of the frame as the
// player shows it, without the overlay, kept in the host's album, with a white flash and a
// shutter sound), and on the title a button that opens the gallery of the photos kept. The stage
// draws it over the running screen; it takes only the touches that begin on its own buttons,
// and every touch and key while the gallery or the question whether to leave is open. That
// question is the game's own wherever a host asks it, with "leave" behind the grown-ups' gate.
#pragma once

#include <functional>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/overlay.h"
#include "engine/core/photo_album.h"

namespace eng {
class Menu;
class MenuButton;
class Scene;
class Sprite;
}  // namespace eng

namespace game::photo {

class Gallery;
class LeaveQuestion;

// What became of the last photo finished (kept, or refused at the tap).
struct PhotoResult {
  int taken = 0;      // photos asked for since the overlay was made
  bool kept = false;  // the last one finished is in the album
  std::string where;  // where the album put it
  std::string error;  // why it is not there
};

enum class OverlayButton { Camera, Gallery };

// Where a screen shows one of the overlay's buttons: a design point, placed like the screens'
// own nodes at (scaleX * x, scaleY * y), chosen clear of every node the screen answers touches
// on, whatever the surface.
struct ButtonPlace {
  const char* screen;  // the class name its layer carries
  OverlayButton button;
  eng::Vec2 at;
};

inline constexpr ButtonPlace kButtonPlaces[] = {
    {"HelloWorld", OverlayButton::Gallery, {712, 966}},
    {"SpaScene", OverlayButton::Camera, {712, 966}},
    {"MakeUpScene", OverlayButton::Camera, {712, 966}},
    {"DressUpScene", OverlayButton::Camera, {712, 966}},
};

// Seconds the "not saved" cue stays before it fades.
inline constexpr float kNotSavedSeconds = 2.5f;

class PhotoOverlay : public eng::Overlay {
 public:
  eng::Menu* buttonMenu = nullptr;
  eng::MenuButton* cameraButton = nullptr;
  eng::MenuButton* galleryButton = nullptr;
  eng::Sprite* flash = nullptr;
  eng::Sprite* notSaved = nullptr;
  Gallery* gallery = nullptr;
  LeaveQuestion* leaveQuestion = nullptr;

  void sceneShown(eng::Scene& scene) override;
  bool takeKey(int keyCode, bool pressed) override;
  bool askToLeave(std::function<void()> leave) override;

  // What the camera button does: the frame captured and handed to the photo keeper, the flash,
  // the shutter; for each photo that is not kept (refused at once, or failed once written),
  // one log line and the "not saved" cue.
  void takePhoto();
  void tick(float dt) override;
  void openGallery();
  void closeGallery();
  const PhotoResult& lastPhoto() const { return last_; }

 private:
  void build();
  void takeFinishedPhotos();
  void settle(const eng::PhotoAlbum::Kept& kept);

  bool built_ = false;
  bool toldWhere_ = false;
  float scaleX_ = 1;
  float scaleY_ = 1;
  PhotoResult last_;
};

// The overlay on the stage when it is the game's, else null.
PhotoOverlay* photoOverlay();
// Puts a new PhotoOverlay on the stage.
void installOverlay();

}  // namespace game::photo

// The game's app-init hook (app_init) followed by the photo overlay: what a player runs.
extern "C" void app_init_with_photos(void* javaEnv);
