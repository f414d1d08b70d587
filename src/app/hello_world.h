// The title screen: background, stars, character, a title that drops in and keeps wobbling, and
// a pulsing play button that leads to the activity select.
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

class HelloWorld : public Screen {
 public:
  eng::Sprite* background = nullptr;
  eng::Sprite* titleLogo = nullptr;
  eng::Sprite* character = nullptr;
  eng::Sprite* playButton = nullptr;
  eng::ParticleSystem* backStars = nullptr;

  static std::unique_ptr<eng::Scene> createScene() { return Screen::createScene<HelloWorld>(); }
  // The files its build and first seconds show, from its layout table.
  static ScreenFiles firstFiles();
  // The activity select's first files, which its one way leads to: read ahead while the title
  // is on show.
  static ScreenFiles nextFiles();

  ~HelloWorld() override;
  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;
  void onKeyReleased(int keyCode) override;

  // What the title and the play button do from the moment they exist.
  void startTitleLogo();
  void startPlayPulse();
};

}  // namespace game
