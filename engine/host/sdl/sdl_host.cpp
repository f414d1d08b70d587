// The desktop player's loop: SDL events become the stage's touches, keys and life-cycle calls,
// window points mapped through the letterbox; each frame steps the stage by exactly 1/60 s and
// draws it through the one renderer in the window's GL context when it differs from the last one
// shown, then sleeps until the next frame or the next event; the Java side is the recording one,
// which logs advert requests and turns the title's Back into a question asked beside the running
// game.
#include "sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "end_signals.h"
#include "engine/core/application.h"
#include "engine/core/assets.h"
#include "engine/core/audio.h"
#include "engine/core/draw_list.h"
#include "engine/core/folder_album.h"
#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/core/particles.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/host/common/frame_log.h"
#include "engine/host/common/frame_loop.h"
#include "engine/host/common/frame_pace.h"
#include "engine/host/common/host_hooks.h"
#include "engine/host/common/host_input.h"
#include "engine/host/common/letterbox.h"
#include "engine/java/jni_bridge.h"
#include "engine/java/recording_vm.h"
#include "engine/render_gles2/frame_picture.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "engine/render_gles2/offscreen.h"
#include "engine/render_gles2/renderer_output.h"
#include "event_wait.h"
#include "mixer_audio.h"

namespace eng::sdl {

namespace {

using host::FrameLog;
using host::Letterbox;

constexpr const char* kHostTag = "desktop";
// A window taller than the design only blurs the art; the rest of the display stays free.
constexpr int kTallestWindow = 1024;
// Smaller than this, nothing of the game can be told apart.
constexpr int kSmallestWindowSide = 120;
// The answer of the "leave the game?" question while it is still open, and when it failed.
constexpr int kNoAnswerYet = -2;
constexpr int kNoBox = -1;
constexpr int kLeave = 1;

constexpr int kNoKey = -1;

// The engine's key code for a key of the keyboard: kKeyOther for one the game has no name for,
// kNoKey for the player's own F11 and for the modifiers, which come with other keys.
int keyCodeFor(SDL_Keycode key) {
  struct Row {
    SDL_Keycode key;
    int code;
  };
  static constexpr Row kKeys[] = {
      {SDLK_ESCAPE, kKeyBack},     {SDLK_BACKSPACE, kKeyBack}, {SDLK_AC_BACK, kKeyBack},
      {SDLK_TAB, kKeyTab},         {SDLK_SPACE, kKeySpace},    {SDLK_RETURN, kKeyReturn},
      {SDLK_KP_ENTER, kKeyReturn}, {SDLK_LEFT, kKeyLeft},      {SDLK_RIGHT, kKeyRight},
      {SDLK_UP, kKeyUp},           {SDLK_DOWN, kKeyDown},
  };
  for (const Row& row : kKeys)
    if (row.key == key) return row.code;
  if (key == SDLK_F11 || (key >= SDLK_LCTRL && key <= SDLK_RGUI)) return kNoKey;
  return kKeyOther;
}

// The engine's key code for a game controller's button, or kNoKey: the D-pad as the arrows,
// its buttons as their own codes.
int buttonCodeFor(Uint8 button) {
  struct Row {
    Uint8 button;
    int code;
  };
  static constexpr Row kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kKeyUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kKeyDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kKeyLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kKeyRight},
      {SDL_CONTROLLER_BUTTON_A, kPadA},
      {SDL_CONTROLLER_BUTTON_B, kPadB},
      {SDL_CONTROLLER_BUTTON_X, kPadX},
      {SDL_CONTROLLER_BUTTON_Y, kPadY},
      {SDL_CONTROLLER_BUTTON_START, kPadStart},
      {SDL_CONTROLLER_BUTTON_BACK, kKeyBack},
  };
  for (const Row& row : kButtons)
    if (row.button == button) return row.code;
  return kNoKey;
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

// The window's GL context as the frame loop draws with it: the game letterboxed in the
// window's drawable, what reaches past the surface's edges (particles, pictures sliding in) kept
// off the bars, while the clear before it still blackens the whole window.
class WindowOutput : public gles2::RendererOutput {
 public:
  WindowOutput(SDL_Window* window, gles2::Renderer& renderer, Size surface)
      : RendererOutput(renderer), window_(window), surface_(surface) {}

  int draw(const DrawList& quads, const View* view) override {
    int width = static_cast<int>(surface_.width), height = static_cast<int>(surface_.height);
    drawablePixels(width, height);
    renderer_.draw(quads, gles2::placementFor(view, surface_, letterbox()), width, height);
    return static_cast<int>(renderer_.lastDrawCalls());
  }
  void present() override { SDL_GL_SwapWindow(window_); }

  // The drawable's size in pixels, which differs from the window's on displays that scale
  // windows; false when SDL cannot tell.
  bool drawablePixels(int& width, int& height) const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
  }
  Letterbox letterbox() const {
    // Asked every time: the window may have been resized, maximised or made full screen since.
    int width = 0, height = 0;
    if (!drawablePixels(width, height)) return {};
    return host::fitSurface(surface_, {static_cast<float>(width), static_cast<float>(height)});
  }

 private:
  SDL_Window* window_ = nullptr;
  Size surface_;
};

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
  bool openContext();
  void installEngineHooks();
  void boot();
  void loop();
  void handle(const SDL_Event& e);
  void handleTimed(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void handleMouseButton(const SDL_MouseButtonEvent& e, bool down);
  void endTouch();
  void frame();
  void pace();
  void enterBackground();
  void enterForeground();
  void onJavaCall(const std::string& name, const std::string& descriptor);
  void askToLeave();
  void takeAnswer();
  void endQuestion();
  void toggleFullScreen();
  Vec2 toSurface(int x, int y) const;
  void shutDown();

  // First in, last out: the player ends through its own shutdown whenever it is asked to end.
  EndSignals endSignals_;
  PlayerOptions options_;
  java::RecordingJava java_;
  java::JniSide javaSide_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<gles2::Renderer> renderer_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<FolderAlbum> album_;
  std::unique_ptr<WindowOutput> output_;
  std::unique_ptr<host::FrameLoop> frames_;
  FrameLog frameLog_;
  std::chrono::steady_clock::time_point started_;
  double inputMs_ = 0;       // time in event handling since the last frame (decoding excluded)
  std::string shownScreen_;  // the screen that became the running one since the last frame
  // The game's surface, fixed at launch; the window shows it letterboxed at whatever size.
  Size surface_;
  bool sdlStarted_ = false;
  bool quit_ = false;
  bool fullScreenAsked_ = false;  // an odd number of F11 presses this frame
  bool background_ = false;
  host::FramePacing pacing_;
  host::HostInput input_;
  // The question box runs on a thread of its own, so that the game goes on moving behind it.
  std::thread asker_;
  std::atomic<int> answer_{kNoAnswerYet};
  std::string boxError_;  // written by the asker before it sets answer_
  std::unique_ptr<ChildrenEndOnSignal> boxWatch_;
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
  // A gamepad is a way to play, not a need: without the subsystem the keys and mouse remain.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    logWrite(LogPriority::Debug, kHostTag, "no gamepads: %s", SDL_GetError());
  installEngineHooks();
  if (!openWindow()) return 1;
  boot();
  loop();
  return EndSignals::received() ? EndSignals::exitStatus() : 0;
}

void SdlHost::installEngineHooks() {
  const LogPriority shown = std::min(options_.terminalLog, LogPriority::Warn);
  audio_ = std::make_unique<MixerAudio>();
  album_ = std::make_unique<FolderAlbum>(options_.photoFolder);
  host::HostHooks hooks;
  hooks.log = [shown](LogPriority priority, const char* tag, const char* text) {
    if (priority < shown) return;
    const char letter = static_cast<char>(std::toupper(priorityName(priority)[0]));
    std::fprintf(stderr, "%c/%s: %s\n", letter, tag ? tag : "", text ? text : "");
  };
  hooks.sceneShown = [this](Scene& scene) {
    const std::string& name = host::screenName(scene);
    logWrite(LogPriority::Debug, kHostTag, "screen %s", name.c_str());
    shownScreen_ = name;
  };
  hooks.assetFolders = options_.assetFolders;
  if (audio_->isOpen()) hooks.audio = audio_.get();
  hooks.java = &javaSide_;
  hooks.album = album_.get();
  // A photo's frame is drawn by the window's renderer, in its context, into a framebuffer of
  // its own, and read back over the frames after its tap.
  hooks.photoCapture = [this](PhotoKeeper::Ready ready, std::string& error) {
    if (!output_) {
      error = "the window draws nothing yet";
      return false;
    }
    return output_->beginPhoto(std::move(ready), error);
  };
  hooks.photoThread = true;
  java::setVM(java_.vm());
  host::installHooks(hooks);
}

bool SdlHost::openWindow() {
  int width = options_.surfaceWidth, height = options_.surfaceHeight;
  if (width <= 0 || height <= 0) fitToDisplay(width, height);
  // Before the window, which loads the driver.
  gles2::fitDriverToAddressLimit();
  // The context's kind is chosen before the window, whose pixel format follows from it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  window_ =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
  if (!window_) {
    std::fprintf(stderr, "makeover: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kSmallestWindowSide, kSmallestWindowSide);
  if (!openContext()) return false;
  int outputWidth = width, outputHeight = height;
  SDL_GL_GetDrawableSize(window_, &outputWidth, &outputHeight);
  if (outputWidth <= 0 || outputHeight <= 0) {
    outputWidth = width;
    outputHeight = height;
  }
  surface_ = {static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
  input_.setSurface(surface_);
  renderer_->copyPicturesAhead(options_.uploadBytesPerFrame);
  output_ = std::make_unique<WindowOutput>(window_, *renderer_, surface_);
  frames_ = std::make_unique<host::FrameLoop>(*output_);
  if (!options_.frameLog.empty()) {
    std::string error;
    if (!frameLog_.open(options_.frameLog, error)) {
      std::fprintf(stderr, "makeover: frame log: %s\n", error.c_str());
      return false;
    }
  }
  // A context of another kind than the window was made for has SDL build the window again,
  // which reports it shown, hidden and shown; none of that may send the game to the background
  // on its first frame.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_WINDOWEVENT);
  return true;
}

bool SdlHost::openContext() {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    // A desktop GL context takes ES 2.0's shaders too (GLSL ES 1.00), where the driver offers
    // no ES one.
    const std::string esError = SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      std::fprintf(stderr, "makeover: cannot draw in the window: no OpenGL ES 2.0 context (%s)\n",
                   esError.c_str());
      return false;
    }
  }
  // Presented once a display refresh where the driver can wait for one.
  SDL_GL_SetSwapInterval(1);
  renderer_ = std::make_unique<gles2::Renderer>();
  if (!renderer_->ok()) {
    std::fprintf(stderr, "makeover: cannot draw in the window: %s\n", renderer_->error().c_str());
    return false;
  }
  logWrite(LogPriority::Debug, kHostTag, "renderer %s", gles2::contextName().c_str());
  return true;
}

void SdlHost::boot() {
  if (options_.appInit) options_.appInit(java_.env());
  Application* app = Application::instance();
  if (!app) return;
  // The window's context has at least what the game asks for: colour, no depth or stencil.
  app->surfaceFormat();
  Stage::instance().setSurfaceSize(surface_);
  app->onLaunch();
  // The first screen's pictures are ready before the first frame, as a switch has its own
  // ready by the middle of its fade; so is what a photo is drawn into.
  renderer_->copyAll();
  output_->preparePhotos();
}

void SdlHost::loop() {
  pacing_.restart(secondsNow());
  started_ = std::chrono::steady_clock::now();
  while (!quit_) {
    SDL_Event e;
    // A signal ends the loop within the frame, whatever is still queued behind it.
    while (!quit_ && !EndSignals::received() && SDL_PollEvent(&e))
      handleTimed(e);
    if (EndSignals::received()) quit_ = true;
    // However many presses came in the frame, at most one change of full screen: each takes
    // the window manager tens of milliseconds.
    if (!quit_ && fullScreenAsked_) toggleFullScreen();
    fullScreenAsked_ = false;
    takeAnswer();
    if (quit_) break;
    if (!background_) frame();
    pace();
  }
  // What the pictures came to, for the benchmark to set the cache's budget by.
  const TextureCache& cache = TextureCache::instance();
  logWrite(LogPriority::Debug, kHostTag, "pictures: %zu held, %.1f MiB decoded, %llu decodes",
           cache.size(), static_cast<double>(cache.pixelBytes()) / (1024.0 * 1024.0),
           static_cast<unsigned long long>(cache.decodeCounters().decoded));
  if (frameLog_.isOpen()) {
    std::string error;
    if (!frameLog_.close(error)) std::fprintf(stderr, "makeover: frame log: %s\n", error.c_str());
  }
}

void SdlHost::frame() {
  host::FrameRecord r = frames_->run(1, inputMs_);
  inputMs_ = 0;
  if (!frameLog_.isOpen()) return;
  r.at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
             .count();
  r.touches = input_.takeEventCount();
  r.screen = std::move(shownScreen_);
  shownScreen_.clear();
  frameLog_.add(r);
}

void SdlHost::pace() {
  waitForNextFrame(
      pacing_, [this](const SDL_Event& e) { handleTimed(e); },
      [this] { return quit_ || EndSignals::received(); });
}

void SdlHost::handleTimed(const SDL_Event& e) {
  if (!frameLog_.isOpen()) {
    handle(e);
    return;
  }
  inputMs_ += host::FrameLoop::timed([&] { handle(e); });
}

void SdlHost::handle(const SDL_Event& e) {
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
      input_.pointerMove(0, toSurface(e.motion.x, e.motion.y));
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) fullScreenAsked_ = !fullScreenAsked_;
      if (int code = keyCodeFor(e.key.keysym.sym); code != kNoKey) input_.keyDown(code);
      break;
    case SDL_KEYUP:
      if (int code = keyCodeFor(e.key.keysym.sym); code != kNoKey) input_.keyUp(code);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Opened for as long as the player runs; SDL closes it when it quits.
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (int code = buttonCodeFor(e.cbutton.button); code != kNoKey) input_.keyDown(code);
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (int code = buttonCodeFor(e.cbutton.button); code != kNoKey) input_.keyUp(code);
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
      frames_->forgetShown();
      enterForeground();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // What the window showed may be gone: the next frame is drawn whatever it shows.
      frames_->forgetShown();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A finger cannot stay down on a window that no longer hears the mouse, and a key held
      // now is released where the window cannot hear it: its next press must still reach the
      // game.
      endTouch();
      input_.forgetKeys();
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
  const Vec2 at = toSurface(e.x, e.y);
  if (down) {
    input_.pointerDown(0, at);
  } else {
    input_.pointerUp(0, at);
  }
}

void SdlHost::endTouch() {
  input_.liftAll();
}

Vec2 SdlHost::toSurface(int x, int y) const {
  // Window coordinates and renderer pixels differ on displays that scale windows; the sizes are
  // asked anew for every point, so a resize in the middle of a drag maps the rest of it right.
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  if (!output_->drawablePixels(outputWidth, outputHeight)) {
    outputWidth = windowWidth;
    outputHeight = windowHeight;
  }
  float sx = windowWidth > 0 ? static_cast<float>(outputWidth) / windowWidth : 1.0f;
  float sy = windowHeight > 0 ? static_cast<float>(outputHeight) / windowHeight : 1.0f;
  return output_->letterbox().toSurface({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

void SdlHost::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    logWrite(LogPriority::Warn, kHostTag, "cannot %s full screen: %s", full ? "leave" : "enter",
             SDL_GetError());
    return;
  }
  frames_->forgetShown();
  logWrite(LogPriority::Debug, kHostTag, "full screen %s", full ? "off" : "on");
}

void SdlHost::enterBackground() {
  if (background_) return;
  background_ = true;
  endTouch();
  logWrite(LogPriority::Debug, kHostTag, "background");
  if (Application* app = Application::instance()) app->onBackground();
}

void SdlHost::enterForeground() {
  if (!background_) return;
  background_ = false;
  pacing_.restart(secondsNow());
  logWrite(LogPriority::Debug, kHostTag, "foreground");
  if (Application* app = Application::instance()) app->onForeground();
}

void SdlHost::onJavaCall(const std::string& name, const std::string& descriptor) {
  if (!options_.leaveQuestionMethod.empty() && name == options_.leaveQuestionMethod) {
    // The game draws the question where it can, as it does in the page; the box is for a game
    // without an overlay that asks.
    Overlay* overlay = Stage::instance().overlay();
    if (overlay && overlay->askToLeave([this] { quit_ = true; })) return;
    askToLeave();
    return;
  }
  logWrite(LogPriority::Debug, kHostTag, "java %s%s: no adverts on the desktop", name.c_str(),
           descriptor.c_str());
}

void SdlHost::askToLeave() {
  // One question at a time: Back pressed again while it is open asks nothing more.
  if (asker_.joinable()) return;
  // The mouse button that is down now is released inside the box, out of the game's sight.
  endTouch();
  answer_ = kNoAnswerYet;
  // SDL shows the box from a process of its own and waits for it; the watch ends that process
  // on an end signal, or when the player closes first, so that the wait returns.
  boxWatch_ = std::make_unique<ChildrenEndOnSignal>();
  asker_ = std::thread([this, window = window_, title = options_.title] {
    // What a phone's activity does with Back on the title: ask, and close only on a yes. Both
    // Return and Escape mean "stay", so no key pressed in a hurry ends the game.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
         "Stay"},
        {0, kLeave, "Leave"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = title.c_str();
    box.message = "Do you want to leave the game?";
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 0;
    const bool shown = SDL_ShowMessageBox(&box, &chosen) == 0;
    // SDL's errors are the thread's own: this one is kept for the game's thread to say.
    if (!shown) boxError_ = SDL_GetError();
    answer_ = shown ? chosen : kNoBox;
  });
}

void SdlHost::takeAnswer() {
  if (!asker_.joinable() || answer_ == kNoAnswerYet) return;
  endQuestion();
  if (EndSignals::received()) {
    quit_ = true;
    return;
  }
  const int answer = answer_;
  if (answer == kNoBox) {
    logWrite(LogPriority::Warn, kHostTag, "cannot ask whether to leave: %s", boxError_.c_str());
    return;
  }
  logWrite(LogPriority::Debug, kHostTag, "leave the game? %s", answer == kLeave ? "yes" : "no");
  if (answer == kLeave) quit_ = true;
}

void SdlHost::endQuestion() {
  if (!asker_.joinable()) return;
  // An open box is closed (its process ended) rather than waited for.
  if (answer_ == kNoAnswerYet && boxWatch_) boxWatch_->endNow();
  asker_.join();
  boxWatch_.reset();
}

void SdlHost::shutDown() {
  endQuestion();
  // A photo whose frame is still being read back is handed in whole, to be written with the
  // rest. Scenes go while audio, log and Java side are still in place, in case their teardown
  // uses them; the pictures' GPU copies go before the renderer they belong to.
  if (output_) output_->finishPhotos();
  host::removeHooks();
  frames_.reset();
  output_.reset();
  renderer_.reset();
  if (java::vm() == java_.vm()) java::setVM(nullptr);
  audio_.reset();
  album_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

}  // namespace

int play(const PlayerOptions& options) {
  SdlHost host(options);
  return host.run();
}

}  // namespace eng::sdl
