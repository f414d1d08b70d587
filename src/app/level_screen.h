// The activity select: a heading, three activity buttons and a back button. Every entry asks
// the Java side for a full-screen advert.
#pragma once

#include <memory>

#include "screen.h"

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

  ~Level_Screen() override;
  bool build() override;
  bool onTouchBegan(const eng::Touch& touch) override;
  void onTouchMoved(const eng::Touch& touch) override;
  void onTouchEnded(const eng::Touch& touch) override;
  void onKeyReleased(int keyCode) override;

  // Each pulses its button and goes to its screen; the pulse plays during the fade.
  void Home();
  void Spa_Scene();
  void MakeUp_Scene();
  void DressUp_Scene();

  // One way out of the screen: the button that leads there, its named method and the target.
  struct Way {
    eng::Sprite* Level_Screen::*button = nullptr;
    void (Level_Screen::*method)() = nullptr;
    std::unique_ptr<eng::Scene> (*target)() = nullptr;
  };

 private:
  void leaveBy(const Way& way);
};

}  // namespace game
