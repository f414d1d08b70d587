// The application shell: the one application object of the process and the hooks a host calls
// on it (launch, background, foreground, and the graphics-context attributes it asks for before
// the surface exists).
#pragma once

namespace eng {

struct SurfaceFormat {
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
  virtual SurfaceFormat surfaceFormat() = 0;
};

// The app-init hook a host is handed by its caller: called once, before anything else of the
// game runs, with the Java environment pointer (null where there is no Java VM); it creates the
// application object.
using AppInitHook = void (*)(void* javaEnv);

}  // namespace eng
