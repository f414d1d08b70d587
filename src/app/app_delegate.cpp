// The app-init hook, the launch in seven steps and the background and foreground handlers.
#include "app_delegate.h"

#include <memory>
#include <new>

#include "engine/core/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/view.h"
#include "globals.h"
#include "hello_world.h"

namespace game {

AppDelegate::~AppDelegate() = default;

bool AppDelegate::onLaunch() {
  eng::Stage& stage = eng::Stage::instance();
  if (!stage.view()) stage.setView(eng::View::create("My Game"));
  stage.setStatsDisplay(false);
  stage.setFrameInterval(1.0 / 60);
  stage.view()->setDesignResolution(768, 1024, eng::ResolutionPolicy::FixedHeight);
  if (MUSIC == 1) eng::audio().playMusic("BG.mp3", true);
  stage.runWithScene(HelloWorld::createScene());
  return true;
}

void AppDelegate::onBackground() {
  eng::Stage::instance().stopAnimation();
  if (MUSIC == 1) {
    eng::audio().pauseMusic();
    eng::audio().pauseAllEffects();
  }
}

void AppDelegate::onForeground() {
  eng::Stage::instance().startAnimation();
  // With sound off nothing was paused, so nothing may be resumed either.
  if (MUSIC == 1) {
    eng::audio().resumeMusic();
    eng::audio().resumeAllEffects();
  }
}

eng::ContextAttributes AppDelegate::contextAttributes() {
  eng::ContextAttributes attributes;
  attributes.red = 8;
  attributes.green = 8;
  attributes.blue = 8;
  attributes.alpha = 8;
  attributes.depth = 24;
  attributes.stencil = 8;
  return attributes;
}

}  // namespace game

extern "C" void app_init(JNIEnv*) {
  eng::logWrite(eng::LogPriority::Debug, "main", "%s", "app_init");
  // A host that loads the library again in the same process (tests boot many times) keeps the
  // one object; it lives until the process ends.
  static std::unique_ptr<game::AppDelegate> application;
  if (!application && !eng::Application::instance())
    application.reset(new (std::nothrow) game::AppDelegate());
}
