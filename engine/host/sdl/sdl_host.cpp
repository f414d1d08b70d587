// The desktop player's loop: SDL events become the stage's touches, keys and life-cycle calls;
// each frame steps the stage by exactly 1/60 s and draws it; the Java side is the recording
// one, which logs advert requests and turns the title's Back into a question.
#include "sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "end_signals.h"
#include "engine/core/application.h"
#include "engine/core/assets.h"
#include "engine/core/audio.h"
#include "engine/core/draw_list.h"
#include "engine/core/log.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/java/jni_bridge.h"
#include "engine/java/recording_vm.h"
#include "mixer_audio.h"
#include "renderer.h"

namespace eng::sdl {

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr const char* kHostTag = "desktop";
// A window taller than the design only blurs the art; the rest of the display stays free.
constexpr int kTallestWindow = 1024;

char priorityLetter(LogPriority priority) {
  switch (priority) {
    case LogPriority::Verbose:
      return 'V';
    case LogPriority::Debug:
      return 'D';
    case LogPriority::Info:
      return 'I';
    case LogPriority::Warn:
      return 'W';
    case LogPriority::Error:
      return 'E';
  }
  return 'I';
}

bool isBackKey(SDL_Keycode key) {
  return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

bool hasDisplay() {
  // An explicit driver (offscreen, kmsdrm...) is the user's call; SDL will say if it fails.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// Video on the display the environment names. Left to itself, SDL falls back from a display it
// cannot reach to drivers that show nothing, and the player would run on unseen; here a display
// that cannot be reached is no display. False with the reason in `why`.
bool startVideo(std::string& why) {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = SDL_GetError();
    SDL_Quit();
    return false;
  }
  struct Candidate {
    const char* variable;
    const char* driver;
  };
  const Candidate candidates[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
  for (const Candidate& c : candidates) {
    const char* value = std::getenv(c.variable);
    if (!value || !*value) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, c.driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!why.empty()) why += "; ";
    why += std::string("cannot reach ") + c.variable + "=" + value;
  }
  SDL_Quit();
  return false;
}

// The largest 3:4 window that leaves a margin on the display.
void fitToDisplay(int& width, int& height) {
  SDL_Rect usable{0, 0, 768, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = {0, 0, 768, 1024};
  height = std::min(kTallestWindow, usable.h * 9 / 10);
  width = height * 3 / 4;
  if (width > usable.w * 9 / 10) {
    width = usable.w * 9 / 10;
    height = width * 4 / 3;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
}

class SdlHost {
 public:
  explicit SdlHost(const PlayerOptions& options)
      : options_(options), java_([this](const std::string& name, const std::string& descriptor) {
          onJavaCall(name, descriptor);
        }) {}
  ~SdlHost() { shutDown(); }
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  int run();

 private:
  bool openWindow();
  void installEngineHooks();
  void boot();
  void loop();
  void handle(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void handleMouseButton(const SDL_MouseButtonEvent& e, bool down);
  void endTouch();
  void drawFrame();
  void pace();
  void enterBackground();
  void enterForeground();
  void onJavaCall(const std::string& name, const std::string& descriptor);
  void askToLeave();
  Vec2 toSurface(int x, int y) const;
  void shutDown();

  // First in, last out: the player ends through its own shutdown whenever it is asked to end.
  EndSignals endSignals_;
  PlayerOptions options_;
  java::RecordingJava java_;
  java::JniSide javaSide_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<MixerAudio> audio_;
  DrawList quads_;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  bool sdlStarted_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool touching_ = false;
  Vec2 lastTouch_;
  Uint64 nextFrame_ = 0;
};

int SdlHost::run() {
  if (!hasDisplay()) {
    std::fprintf(stderr, "makeover: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    return kExitNoDisplay;
  }
  std::string why;
  if (!startVideo(why)) {
    std::fprintf(stderr, "makeover: no display (%s)\n", why.c_str());
    return kExitNoDisplay;
  }
  sdlStarted_ = true;
  installEngineHooks();
  if (!openWindow()) return 1;
  boot();
  loop();
  return EndSignals::received() ? EndSignals::exitStatus() : 0;
}

void SdlHost::installEngineHooks() {
  setLogSink([](LogPriority priority, const char* tag, const char* text) {
    std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag ? tag : "", text ? text : "");
  });
  Stage& stage = Stage::instance();
  stage.reset();
  stage.setSceneShownObserver([](Scene& scene) {
    // A screen's layer carries its class name.
    const char* name = scene.childCount() > 0 ? scene.childAt(0)->name().c_str() : "";
    logWrite(LogPriority::Info, kHostTag, "screen %s", name);
  });
  TextureCache::instance().clear();
  ParticleSystem::clearFileCache();
  assets::setFolders(options_.assetFolders);
  audio_ = std::make_unique<MixerAudio>();
  if (audio_->isOpen()) setAudio(audio_.get());
  java::setVM(java_.vm());
  setJavaSide(&javaSide_);
}

bool SdlHost::openWindow() {
  int width = options_.surfaceWidth, height = options_.surfaceHeight;
  if (width <= 0 || height <= 0) fitToDisplay(width, height);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, SDL_WINDOW_SHOWN);
  if (!window_) {
    std::fprintf(stderr, "makeover: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  sdlRenderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    std::fprintf(stderr, "makeover: cannot draw in the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
    logWrite(LogPriority::Info, kHostTag, "renderer %s", info.name);
  if (SDL_GetRendererOutputSize(sdlRenderer_, &outputWidth_, &outputHeight_) != 0) {
    outputWidth_ = width;
    outputHeight_ = height;
  }
  renderer_ = std::make_unique<Renderer>(sdlRenderer_);
  return true;
}

void SdlHost::boot() {
  if (options_.appInit) options_.appInit(java_.env());
  Application* app = Application::instance();
  if (!app) return;
  // The SDL renderer makes its own context, which has at least what the game asks for.
  app->surfaceFormat();
  Stage::instance().setSurfaceSize(
      {static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)});
  app->onLaunch();
}

void SdlHost::loop() {
  nextFrame_ = SDL_GetPerformanceCounter();
  while (!quit_) {
    SDL_Event e;
    while (!quit_ && SDL_PollEvent(&e))
      handle(e);
    if (EndSignals::received()) quit_ = true;
    if (quit_) break;
    if (!background_) {
      Stage::instance().step(kFrameStep);
      drawFrame();
    }
    pace();
  }
}

void SdlHost::drawFrame() {
  Stage& stage = Stage::instance();
  stage.collectDrawList(quads_);
  renderer_->draw(quads_, stage.view(), outputHeight_);
  SDL_RenderPresent(sdlRenderer_);
}

void SdlHost::pace() {
  // Vsync usually holds the loop to the display; this keeps it at 60 where the display is
  // faster or vsync is missing, and lets a stall go rather than racing to catch up.
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 step = frequency / 60;
  nextFrame_ += step;
  Uint64 now = SDL_GetPerformanceCounter();
  if (now < nextFrame_) {
    SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000 / frequency));
  } else if (now - nextFrame_ > step * 4) {
    nextFrame_ = now;
  }
}

void SdlHost::handle(const SDL_Event& e) {
  Stage& stage = Stage::instance();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      handleWindow(e.window);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleMouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEMOTION:
      if (touching_) {
        lastTouch_ = toSurface(e.motion.x, e.motion.y);
        stage.touchMove(0, lastTouch_);
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && isBackKey(e.key.keysym.sym)) stage.keyPressed(kKeyBack);
      break;
    case SDL_KEYUP:
      if (isBackKey(e.key.keysym.sym)) stage.keyReleased(kKeyBack);
      break;
    default:
      break;
  }
}

void SdlHost::handleWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      enterBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      enterForeground();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A finger cannot stay down on a window that no longer hears the mouse.
      endTouch();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    default:
      break;
  }
}

void SdlHost::handleMouseButton(const SDL_MouseButtonEvent& e, bool down) {
  if (e.button != SDL_BUTTON_LEFT) return;
  if (down && !touching_) {
    touching_ = true;
    lastTouch_ = toSurface(e.x, e.y);
    Stage::instance().touchDown(0, lastTouch_);
  } else if (!down && touching_) {
    lastTouch_ = toSurface(e.x, e.y);
    endTouch();
  }
}

void SdlHost::endTouch() {
  if (!touching_) return;
  touching_ = false;
  Stage::instance().touchUp(0, lastTouch_);
}

Vec2 SdlHost::toSurface(int x, int y) const {
  // Window coordinates and renderer pixels differ on displays that scale windows.
  int windowWidth = outputWidth_, windowHeight = outputHeight_;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  float sx = windowWidth > 0 ? static_cast<float>(outputWidth_) / windowWidth : 1.0f;
  float sy = windowHeight > 0 ? static_cast<float>(outputHeight_) / windowHeight : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void SdlHost::enterBackground() {
  if (background_) return;
  background_ = true;
  endTouch();
  if (Application* app = Application::instance()) app->onBackground();
}

void SdlHost::enterForeground() {
  if (!background_) return;
  background_ = false;
  nextFrame_ = SDL_GetPerformanceCounter();
  if (Application* app = Application::instance()) app->onForeground();
}

void SdlHost::onJavaCall(const std::string& name, const std::string& descriptor) {
  if (!options_.leaveQuestionMethod.empty() && name == options_.leaveQuestionMethod) {
    askToLeave();
    return;
  }
  logWrite(LogPriority::Info, kHostTag, "java %s%s: no adverts on the desktop", name.c_str(),
           descriptor.c_str());
}

void SdlHost::askToLeave() {
  // What a phone's activity does with Back on the title: ask, and close on yes.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Stay"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Leave"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = window_;
  box.title = options_.title.c_str();
  box.message = "Do you want to leave the game?";
  box.numbuttons = 2;
  box.buttons = buttons;
  int chosen = -1;
  // The mouse button that is down now is released inside the box, out of the game's sight.
  endTouch();
  int shown = 0;
  {
    // SDL shows the box from a process of its own and waits for it; an end signal ends that
    // process, so the wait returns and the player can end.
    ChildrenEndOnSignal endTheBoxOnSignal;
    shown = SDL_ShowMessageBox(&box, &chosen);
  }
  if (EndSignals::received()) {
    quit_ = true;
    return;
  }
  if (shown != 0) {
    logWrite(LogPriority::Warn, kHostTag, "cannot ask whether to leave: %s", SDL_GetError());
    return;
  }
  logWrite(LogPriority::Info, kHostTag, "leave the game? %s", chosen == 1 ? "yes" : "no");
  if (chosen == 1) quit_ = true;
  nextFrame_ = SDL_GetPerformanceCounter();
}

void SdlHost::shutDown() {
  Stage& stage = Stage::instance();
  stage.setSceneShownObserver({});
  // Scenes go while audio, log and Java side are still in place, in case their teardown uses
  // them; the pictures' GPU copies go before the renderer they belong to.
  stage.reset();
  TextureCache::instance().clear();
  renderer_.reset();
  if (java::vm() == java_.vm()) java::setVM(nullptr);
  if (&javaSide() == &javaSide_) setJavaSide(nullptr);
  if (audio_ && &audio() == audio_.get()) setAudio(nullptr);
  audio_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  sdlRenderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
  setLogSink({});
}

}  // namespace

int play(const PlayerOptions& options) {
  SdlHost host(options);
  return host.run();
}

}  // namespace eng::sdl
