// The activity select: a heading, three activity buttons and a back button. Every entry asks
// the Java side for a full-screen advert.
#pragma once

#include <memory>

#include "src/base/screen.h"
#include "src/base/screen_files.h"

namespace eng {
class Scene;
class Sprite;
class ParticleSystem;
}  // namespace eng

namespace game {

class Level_Screen : public Screen {
 public:
  eng::Sprite* background = nullptr;
  eng::Sprite* backButton = nullptr;
  eng::Sprite* levelsTitle = nullptr;
  eng::Sprite* spaButton = nullptr;
  eng::Sprite* makeupButton = nullptr;
  eng::Sprite* dressupButton = nullptr;
  eng::ParticleSystem* backStars = nullptr;

  static std::unique_ptr<eng::Scene> createScene() { return Screen::createScene<Level_Screen>(); }
  // The files its build and first seconds show, from its layout table.
  static ScreenFiles firstFiles();
  // The files the screens it leads to show first, in the order of its ways: read ahead while
  // it is on show, so that an activity's first entry reads no file in its tap.
  static ScreenFiles nextFiles();

  ~Level_Screen() override;
  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;
  void onKeyReleased(int keyCode) override;

  // One way out of the screen (Home, Spa_Scene, MakeUp_Scene, DressUp_Scene): the button that
  // leads there and the screen it leads to.
  struct Way {
    eng::Sprite* Level_Screen::*button = nullptr;
    std::unique_ptr<eng::Scene> (*target)() = nullptr;
    ScreenFiles (*files)() = nullptr;  // the target's first files
  };

 private:
  // Pulses the way's button and goes to its screen; the pulse plays during the fade.
  void leaveBy(const Way& way);
};

}  // namespace game
