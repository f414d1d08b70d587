// The application shell: the one application object of the process and the hooks a host calls
// on it (launch, background, foreground, and the graphics-context attributes it asks for before
// the surface exists).
#pragma once

#include <jni.h>

namespace eng {

struct ContextAttributes {
  int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The object created by the app-init hook, or null before it ran.
  static Application* instance();

  // Called once, when the surface exists; true when the game started.
  virtual bool onLaunch() = 0;
  virtual void onBackground() = 0;
  virtual void onForeground() = 0;
  virtual ContextAttributes contextAttributes() = 0;
};

}  // namespace eng

// The app-init hook, defined by the game: the host calls it once when the library is loaded,
// before anything else of the game runs, and it creates the application object.
extern "C" void app_init(JNIEnv* env);
