// The browser host: a WebGL context on the page's canvas drawn by the ES 2.0 renderer, the
// display's frames turned into fixed steps, the page's input and visibility handed to the stage,
// log lines on the console, a Java side that records calls and asks the page to leave, and the
// photo album in the page's stored folder, with frames drawn into pictures for it.
#include "web_host.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/audio.h"
#include "engine/core/draw_list.h"
#include "engine/core/folder_album.h"
#include "engine/core/input.h"
#include "engine/core/java_side.h"
#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "engine/core/scene.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/host/common/frame_log.h"
#include "engine/host/common/frame_loop.h"
#include "engine/host/common/frame_pace.h"
#include "engine/host/common/host_hooks.h"
#include "engine/host/common/host_input.h"
#include "engine/host/common/letterbox.h"
#include "engine/render_gles2/gles2_renderer.h"
#include "engine/render_gles2/renderer_output.h"
#include "web_audio.h"
#include "web_frame.h"
#include "web_photo.h"
#include "web_pictures.h"

// The page's side of the calls (tools/web/page/page.js defines Module.page and Module.sound).
EM_JS(void, pageLog, (int level, const char* tag, const char* text), {
  const line = UTF8ToString(tag) + ": " + UTF8ToString(text);
  if (level >= 6)
    console.error(line);
  else if (level == 5)
    console.warn(line);
  else
    console.log(line);
});
EM_JS(void, pageLeave, (), { Module.page.leave(); });
EM_JS(void, pageFirstFrame, (), { Module.page.firstFrame(); });
EM_JS(int, pageWantsFrameLog, (), { return Module.page.frameLog ? 1 : 0; });
EM_JS(void, pageFrameLine, (const char* line), { Module.page.frameLog(UTF8ToString(line)); });
EM_JS(void, pagePhotosChanged, (), { Module.page.photosChanged(); });
EM_JS(void, pageHandOutPhoto, (const char* folder, const char* name),
      { Module.page.handOutPhoto(UTF8ToString(folder), UTF8ToString(name)); });

namespace eng::web {

namespace {

constexpr const char* kHostTag = "browser";

// The window's budget of copies to the GPU a frame.
constexpr std::size_t kUploadBytesPerFrame = 2u << 20;
// What sending pictures' bytes to the page's workers, and taking their pixels back, may take of a
// frame.
constexpr double kSendPicturesMs = 1.0;
constexpr double kTakePicturesMs = 2.0;
// Files are read ahead in a frame whose work so far is under kReadAheadFrameMs, for at most
// kReadAheadMs.
constexpr double kReadAheadFrameMs = 4.0;
constexpr double kReadAheadMs = 1.5;

// The Java side of a browser: every static method exists and does nothing, as on a device
// without adverts; each call is logged, and the leave question goes to the page.
class PageJava : public JavaSide {
 public:
  explicit PageJava(std::string leaveQuestionMethod)
      : leaveQuestion_(std::move(leaveQuestionMethod)) {}
  Method findStatic(const char*, const char* methodName, const char* descriptor) override {
    // The game calls a handful of methods; each is kept once, and its place is its id.
    Known method{methodName ? methodName : "", descriptor ? descriptor : ""};
    std::size_t index = 0;
    while (index < known_.size() && known_[index] != method)
      ++index;
    if (index == known_.size()) known_.push_back(method);
    Method m;
    m.id = &known_[index];
    return m;
  }
  void callVoid(Method method) override { call(method); }
  bool callBool(Method method) override {
    call(method);
    return false;
  }
  bool callBoolWithBytes(Method method, const std::vector<std::uint8_t>&) override {
    call(method);
    return false;
  }

 private:
  struct Known {
    std::string name;
    std::string descriptor;
    bool operator==(const Known&) const = default;
  };
  void call(Method method) {
    const auto* known = static_cast<const Known*>(method.id);
    if (!known) return;
    if (!leaveQuestion_.empty() && known->name == leaveQuestion_) {
      // The game asks, behind its grown-ups' gate; the page only carries out a yes.
      Overlay* overlay = Stage::instance().overlay();
      if (!overlay || !overlay->askToLeave([] { pageLeave(); }))
        logWrite(LogPriority::Warn, kHostTag, "cannot ask whether to leave: no overlay asks");
    } else {
      logWrite(LogPriority::Info, kHostTag, "java %s%s: no adverts in the browser",
               known->name.c_str(), known->descriptor.c_str());
    }
  }

  std::string leaveQuestion_;
  // A deque keeps each entry where it is as more are added.
  std::deque<Known> known_;
};

// The photos in the folder the page stores: each change is written through to the browser's
// storage, and a photo the gallery hands out (behind its gate) is the page's download.
class PageAlbum : public FolderAlbum {
 public:
  explicit PageAlbum(std::string folder) : FolderAlbum(std::move(folder)) {}
  Kept keep(const std::vector<std::uint8_t>& png) override {
    Kept kept = FolderAlbum::keep(png);
    if (kept.ok) {
      pagePhotosChanged();
      // A person finds it in the game's gallery, not under the module's own path.
      kept.where = "the browser's storage (" + kept.where + ")";
    }
    return kept;
  }
  bool remove(const std::string& name, std::string& error) override {
    bool removed = FolderAlbum::remove(name, error);
    if (removed) pagePhotosChanged();
    return removed;
  }
  bool canHandOut() const override { return true; }
  bool handOut(const std::string& name, std::string& error) override {
    if (!isPhotoName(name)) {
      error = "no photo named '" + name + "'";
      return false;
    }
    pageHandOutPhoto(folder().c_str(), name.c_str());
    return true;
  }
};

// The canvas as the frame loop draws on it: the canvas is where the game sits (the page placed
// it by makeover_place), so the design area covers all of it.
class CanvasOutput : public gles2::RendererOutput {
 public:
  CanvasOutput(gles2::Renderer& renderer, Size surface, const int& width, const int& height)
      : RendererOutput(renderer), surface_(surface), width_(width), height_(height) {}
  int draw(const DrawList& quads, const View* view) override {
    renderer_.draw(quads, view ? view->designSize() : surface_, width_, height_);
    return static_cast<int>(renderer_.lastDrawCalls());
  }

 private:
  Size surface_;
  const int& width_;
  const int& height_;
};

struct Page {
  PageOptions options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<gles2::Renderer> renderer;
  std::unique_ptr<PageJava> java;
  std::unique_ptr<PageAlbum> album;
  WebAudio audio;
  host::FrameClock clock;
  host::HostInput input;
  std::unique_ptr<CanvasOutput> output;
  std::unique_ptr<host::FrameLoop> frames;
  bool logFrames = false;
  double startedAt = 0;
  double inputMs = 0;  // the handling of the page's events since the last frame
  std::string shownScreen;
  int width = 768;
  int height = 1024;
  bool hidden = false;
  bool drawn = false;
  bool left = false;
};

Page* page = nullptr;

// Steps the stage and draws the canvas when the frame differs from what it shows: a canvas not
// drawn in an animation frame keeps showing its last picture. Before it, pictures go to and come
// back from the page's workers; after it, what is left of a quiet frame reads the next screens'
// files, as the window's reader thread does. Both count as the frame's decoding.
void frame(int steps) {
  const double t0 = emscripten_get_now();
  exchangePictures(kSendPicturesMs, kTakePicturesMs);
  const double t1 = emscripten_get_now();
  host::FrameRecord r = page->frames->run(steps, page->inputMs);
  const double t2 = emscripten_get_now();
  const double spareMs = kReadAheadFrameMs - page->inputMs - (t2 - t1);
  if (spareMs > 0) TextureCache::instance().readAheadNow(std::min(spareMs, kReadAheadMs) / 1000);
  const double t3 = emscripten_get_now();
  page->inputMs = 0;
  if (!page->drawn) {
    page->drawn = true;
    pageFirstFrame();
  }
  if (!page->logFrames) return;
  r.decode += (t1 - t0) + (t3 - t2);
  r.at = t3 - page->startedAt;
  r.touches = page->input.takeEventCount();
  r.screen = std::move(page->shownScreen);
  page->shownScreen.clear();
  pageFrameLine(host::frameLine(r).c_str());
}

EM_BOOL onFrame(double milliseconds, void*) {
  if (!page || page->left) return EM_FALSE;
  if (page->hidden) return EM_TRUE;
  frame(page->clock.advance(milliseconds / 1000.0));
  return EM_TRUE;
}

}  // namespace

// The handling of one of the page's events, which counts as the next frame's input.
template <typename Work>
void timedInput(Work&& work) {
  page->inputMs += host::FrameLoop::timed(std::forward<Work>(work));
}

namespace {

// A point of the canvas as a share of its size (0..1 each way, from the top-left) to surface
// pixels.
Vec2 toSurface(float x, float y) {
  return {x * page->options.surface.width, y * page->options.surface.height};
}

}  // namespace

bool start(const PageOptions& options) {
  if (page) return true;
  page = new Page();  // lives as long as the page
  page->options = options;

  page->context = openCanvasContext();
  if (page->context <= 0) {
    pageLog(6, kHostTag, "the canvas gives no WebGL context");
    return false;
  }
  emscripten_webgl_make_context_current(page->context);
  // The page has sized the canvas already; later sizes come through makeover_resize.
  emscripten_get_canvas_element_size("#game", &page->width, &page->height);
  page->renderer = std::make_unique<gles2::Renderer>();
  if (!page->renderer->ok()) pageLog(6, kHostTag, page->renderer->error().c_str());
  page->renderer->copyPicturesAhead(kUploadBytesPerFrame);
  page->output =
      std::make_unique<CanvasOutput>(*page->renderer, options.surface, page->width, page->height);
  page->frames = std::make_unique<host::FrameLoop>(*page->output);
  page->logFrames = pageWantsFrameLog() != 0;
  if (!decodeInPageWorkers())
    logWrite(LogPriority::Info, kHostTag, "no picture workers: pictures decode where needed");

  page->java = std::make_unique<PageJava>(options.leaveQuestionMethod);
  page->album = std::make_unique<PageAlbum>(options.photoFolder);
  page->input.setSurface(options.surface);
  host::HostHooks hooks;
  hooks.surface = options.surface;
  hooks.log = [](LogPriority priority, const char* tag, const char* text) {
    pageLog(static_cast<int>(priority), tag ? tag : "", text ? text : "");
  };
  hooks.assetFolders = {options.assetFolder};
  hooks.audio = &page->audio;
  hooks.java = page->java.get();
  hooks.album = page->album.get();
  // A photo's frame is drawn by the canvas's renderer into a framebuffer of its own, and read
  // back over the frames after its tap.
  hooks.photoCapture = [](PhotoKeeper::Ready ready, std::string& error) {
    return page->output->beginPhoto(std::move(ready), error);
  };
  hooks.photoEncoder = &encodeInPage;
  hooks.sceneShown = [](Scene& scene) {
    std::string name = host::screenName(scene);
    logWrite(LogPriority::Info, kHostTag, "screen %s", name.c_str());
    page->shownScreen = std::move(name);
  };
  host::installHooks(hooks);
  if (options.appInit) options.appInit(nullptr);
  Application* app = Application::instance();
  if (!app) {
    pageLog(6, kHostTag, "the game made no application");
    return false;
  }
  app->surfaceFormat();
  // Without threads the files of the screens ahead are read between frames (onFrame).
  TextureCache::instance().readAheadNow(0);
  app->onLaunch();
  page->output->preparePhotos();
  page->startedAt = emscripten_get_now();
  frame(0);
  emscripten_request_animation_frame_loop(&onFrame, nullptr);
  return true;
}

}  // namespace eng::web

// What the page's script calls. Points are shares of the canvas (0..1 from its top-left).
extern "C" {

EMSCRIPTEN_KEEPALIVE void makeover_pointer(int phase, int pointer, float x, float y) {
  using eng::web::page;
  if (!page || page->left) return;
  eng::Vec2 at = eng::web::toSurface(x, y);
  eng::web::timedInput([&] {
    if (phase == 0) {
      page->input.pointerDown(pointer, at);
    } else if (phase == 1) {
      page->input.pointerMove(pointer, at);
    } else {
      page->input.pointerUp(pointer, at);
    }
  });
}

// Keys by the engine's codes; the host's key rule lets a release act only after its press.
EMSCRIPTEN_KEEPALIVE void makeover_key(int down, int code) {
  using eng::web::page;
  if (!page || page->left) return;
  eng::web::timedInput([&] {
    if (down) {
      page->input.keyDown(code);
    } else {
      page->input.keyUp(code);
    }
  });
}

// Where the game sits in an output of `width` x `height` device pixels (the page's window), by
// the engine's letterbox: part 0 its left, 1 its top, 2 its width, 3 its height, in device
// pixels.
EMSCRIPTEN_KEEPALIVE int makeover_place(int width, int height, int part) {
  const eng::Size surface = eng::web::page ? eng::web::page->options.surface : eng::Size{768, 1024};
  const eng::host::PixelArea placed = eng::host::coveredArea(
      eng::host::fitSurface(surface, {static_cast<float>(width), static_cast<float>(height)}),
      surface);
  const int parts[] = {placed.left, placed.top, placed.width, placed.height};
  return part >= 0 && part < 4 ? parts[part] : 0;
}

EMSCRIPTEN_KEEPALIVE void makeover_visibility(int hidden) {
  using eng::web::page;
  if (!page || page->left || page->hidden == (hidden != 0)) return;
  page->hidden = hidden != 0;
  eng::Application* app = eng::Application::instance();
  if (page->hidden) {
    page->input.liftAll();
    page->input.forgetKeys();
    if (app) app->onBackground();
  } else {
    // No catching up on the time away.
    page->clock.restart();
    if (app) app->onForeground();
  }
}

EMSCRIPTEN_KEEPALIVE void makeover_resize(int width, int height) {
  using eng::web::page;
  if (!page || width <= 0 || height <= 0) return;
  page->width = width;
  page->height = height;
  // A canvas given a new size is cleared.
  if (page->frames) page->frames->forgetShown();
  if (page->drawn && !page->left) eng::web::frame(0);
}

// The page's answer to the leave question: the game stops for good.
EMSCRIPTEN_KEEPALIVE void makeover_leave() {
  using eng::web::page;
  if (!page || page->left) return;
  if (eng::Application* app = eng::Application::instance()) app->onBackground();
  page->left = true;
}

// For the page's tests: frames stepped so far, and the touch ids down now (bit n: id n).
EMSCRIPTEN_KEEPALIVE int makeover_frames() {
  return static_cast<int>(eng::Stage::instance().frameCount());
}
EMSCRIPTEN_KEEPALIVE int makeover_touching() {
  using eng::web::page;
  return page ? page->input.touchMask() : 0;
}

}  // extern "C"
