// The application object of the process: launch, background, foreground and the graphics
// attributes the surface is made with.
#pragma once

#include "engine/core/application.h"

namespace game {

// One instance per process, made by the app-init hook and never destroyed by the game.
class GameApp : public eng::Application {
 public:
  ~GameApp() override;
  bool onLaunch() override;
  void onBackground() override;
  void onForeground() override;
  eng::SurfaceFormat surfaceFormat() override;
};

}  // namespace game

// The app-init hook: logs its own name and creates the one GameApp of the process. The Java
// environment is opaque to the game, which reaches Java only through eng::javaSide().
extern "C" void app_init(void* javaEnv);
