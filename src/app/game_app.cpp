// The app-init hook, the launch in seven steps and the background and foreground handlers.
#include "game_app.h"

#include <memory>
#include <new>

#include "engine/core/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "hello_world.h"
#include "level_screen.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"
#include "src/base/sound.h"

namespace game {

GameApp::~GameApp() = default;

bool GameApp::onLaunch() {
  eng::Stage& stage = eng::Stage::instance();
  if (!stage.view()) stage.setView(eng::View::forSurface("My Game"));
  stage.showFrameStats(false);
  stage.setFrameTime(1.0 / 60);
  stage.view()->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
  if (MUSIC == 1) eng::audio().playMusic("BG.mp3", true);
  // Whatever MUSIC is now: the settings can turn sound on at any touch.
  preloadSounds();
  stage.show(HelloWorld::createScene());
  return true;
}

void GameApp::onBackground() {
  eng::Stage::instance().stopFrames();
  if (MUSIC == 1) {
    eng::audio().pauseMusic();
    eng::audio().pauseSounds();
  }
}

void GameApp::onForeground() {
  eng::Stage::instance().startFrames();
  // With sound off nothing was paused, so nothing may be resumed either.
  if (MUSIC == 1) {
    eng::audio().resumeMusic();
    eng::audio().resumeSounds();
  }
}

eng::SurfaceFormat GameApp::surfaceFormat() {
  eng::SurfaceFormat attributes;
  attributes.red = 8;
  attributes.green = 8;
  attributes.blue = 8;
  attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;
  return attributes;
}

}  // namespace game

extern "C" void app_init(void*) {
  eng::logWrite(eng::LogPriority::Debug, "main", "%s", "app_init");
  // The activities lead back to these two without knowing them.
  game::setDestinations({.title = &game::HelloWorld::createScene,
                         .activitySelect = &game::Level_Screen::createScene});
  // A host that loads the library again in the same process (tests boot many times) keeps the
  // one object; it lives until the process ends.
  static std::unique_ptr<game::GameApp> application;
  if (!application && !eng::Application::instance())
    application.reset(new (std::nothrow) game::GameApp());
}
