// The title screen: background, stars, character, a title that drops in and keeps wobbling, and
// a pulsing play button that leads to the activity select.
#pragma once

#include <memory>

#include "layout_row.h"
#include "screen.h"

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

  ~HelloWorld() override;
  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;
  void onKeyReleased(int keyCode) override;

 private:
  // The layout, built in this order by init.
  static const LayoutRow<HelloWorld> kLayout[5];

  void startTitleLogo();
  void startPlayPulse();
};

}  // namespace game
