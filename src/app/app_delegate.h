// The application object of the process: launch, background, foreground and the graphics
// attributes the surface is made with.
#pragma once

#include "engine/core/application.h"

namespace game {

// One instance per process, made by the app-init hook and never destroyed by the game.
class AppDelegate : public eng::Application {
 public:
  ~AppDelegate() override;
  bool onLaunch() override;
  void onBackground() override;
  void onForeground() override;
  eng::ContextAttributes contextAttributes() override;
};

}  // namespace game
