// The offscreen context through EGL, and frame pictures drawn in it by one renderer that is kept
// for the whole run, so each picture is copied to the GPU once.
#include "offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "frame_picture.h"
#include "gles2_renderer.h"

namespace eng::gles2 {

namespace {

std::string eglProblem(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

// Mesa's software rasteriser starts a thread for every core, and each thread that allocates
// gets a malloc arena of its own that reserves 64 MiB of address space at once: on 15 cores the
// runner took 2.9 GB of address space (0.7 GB with no such threads), and under a limit below
// that the driver crashed inside when a reservation failed. Under a limit the arenas are kept to
// two and the threads to what the limit leaves room for (each is then about its stack); measured
// with scripts/tour.script, 600 MB to 4 GB then all work. A thread count the user set is kept.
void fitDriverToAddressLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 2);
#endif
  if (std::getenv("LP_NUM_THREADS")) return;
  constexpr rlim_t kGame = rlim_t{640} << 20;   // the game and its pictures, with room
  constexpr rlim_t kThread = rlim_t{64} << 20;  // a thread's stack and its share of the rest
  const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  const rlim_t room = limit.rlim_cur > kGame ? (limit.rlim_cur - kGame) / kThread : 0;
  const long threads = std::min(cores, static_cast<long>(std::min<rlim_t>(room, 64)));
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
}

OffscreenContext::~OffscreenContext() {
  close();
}

void OffscreenContext::close() {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  if (display != EGL_NO_DISPLAY) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglTerminate(display);
  }
  display_ = context_ = surface_ = nullptr;
}

bool OffscreenContext::open(std::string& error) {
  if (context_) {
    makeCurrent();
    return true;
  }
  if (!failure_.empty()) {
    error = failure_;
    return false;
  }
  fitDriverToAddressLimit();
  const char* problem = nullptr;
  EGLDisplay display = EGL_NO_DISPLAY;
  // Surfaceless needs no display server at all; the default display (a pbuffer) is the way
  // where the platform is missing.
  auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  bool surfaceless = false;
  if (platformDisplay) {
    display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    surfaceless = display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr);
    if (!surfaceless && display != EGL_NO_DISPLAY) eglTerminate(display);
  }
  if (!surfaceless) {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
      failure_ = eglProblem("no EGL display for an offscreen picture");
      error = failure_;
      return false;
    }
  }
  display_ = display;
  const EGLint configWanted[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_SURFACE_TYPE,
                                 surfaceless ? 0 : EGL_PBUFFER_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    problem = "EGL has no OpenGL ES";
  } else if (!eglChooseConfig(display, configWanted, &config, 1, &count) || count < 1) {
    problem = "EGL has no configuration for OpenGL ES 2.0";
  } else if (!surfaceless) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, size);
    if (surface_ == EGL_NO_SURFACE) {
      surface_ = nullptr;
      problem = "EGL cannot make an offscreen surface";
    }
  }
  if (!problem) {
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
    if (context == EGL_NO_CONTEXT) {
      problem = "EGL cannot make an OpenGL ES 2.0 context";
    } else {
      context_ = context;
      EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
      if (!eglMakeCurrent(display, surface, surface, context))
        problem = "EGL cannot make the OpenGL ES 2.0 context current";
    }
  }
  if (problem) {
    failure_ = eglProblem(problem);
    error = failure_;
    close();
    return false;
  }
  return true;
}

void OffscreenContext::makeCurrent() {
  if (!context_) return;
  EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface,
                 static_cast<EGLContext>(context_));
}

namespace {

// The runner's context and renderer, made on its first picture and kept until the process
// ends: the renderer's copies go with the context then.
struct Pictures {
  OffscreenContext context;
  std::unique_ptr<Renderer> renderer;
  DrawList quads;

  bool open(std::string& error) {
    if (!context.open(error)) return false;
    if (!renderer) renderer = std::make_unique<Renderer>();
    return true;
  }
};

Pictures& pictures() {
  // Never destroyed: the texture cache may still tell it of released pictures at exit.
  static Pictures* instance = new Pictures;
  return *instance;
}

}  // namespace

bool renderFrame(Picture& out, std::string& error, bool withOverlay) {
  Pictures& target = pictures();
  if (!target.open(error)) return false;
  return drawStageFrame(*target.renderer, target.quads, out, error, withOverlay);
}

bool writeFramePng(const std::string& path, std::string& error) {
  // A picture of the largest surface takes gigabytes; without them it is an error, not the end.
  try {
    Picture picture;
    return renderFrame(picture, error) &&
           writePng(path, picture.width, picture.height, picture.rgba.data(), error);
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the picture";
    return false;
  }
}

}  // namespace eng::gles2
