// The yardstick for the window benchmark: the least an SDL program can do with the player's
// pacing, a window of the same size, the same kind of GL context, the same renderer and LAYERS
// full-window pictures (one by default) blended and presented every frame. Its frame log shows what
// the display stack alone costs for that much drawing.
//   minimal_loop WIDTH HEIGHT FRAME_LOG [LAYERS]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/texture.h"
#include "engine/host/common/frame_log.h"
#include "engine/host/sdl/event_wait.h"
#include "engine/render_gles2/gles2_renderer.h"

// Draws one prebuilt quad list again and again until SDL reports a quit, and logs how long each
// frame's draw and buffer swap took. The picture, the quads and the renderer are made once before
// the loop, so a pass does only event polling, drawing, swapping, logging and the paced wait. Exit
// status 2 means bad arguments or a log that would not open, 3 that SDL did not start, 1 a failed
// window, context or log close.
int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: minimal_loop WIDTH HEIGHT FRAME_LOG [LAYERS]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int layers = argc == 5 ? std::atoi(argv[4]) : 1;
  // Text that is not a number comes out of atoi as 0 and is refused here too. The upper bound
  // keeps the pixel buffer to at most 8192 x 8192 x 4 bytes, 256 MiB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || layers < 1 || layers > 64) {
    std::fprintf(stderr, "minimal_loop: bad size %s x %s or layer count\n", argv[1], argv[2]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "minimal_loop: %s\n", SDL_GetError());
    return 3;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_Window* window =
      SDL_CreateWindow("minimal loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "minimal_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  // Needs the context that SDL_GL_CreateContext has just made current; held by pointer so it can
  // be released before that context.
  auto renderer = std::make_unique<eng::gles2::Renderer>();
  // A gradient the size of the window, as a screen's background is.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // With a width of 800 the last column gets 799 * 255 / 800 = 254.
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = 160;
      p[3] = 224;
    }
  const auto picture =
      std::make_shared<const eng::Texture>("gradient", width, height, std::move(pixels), false);
  const eng::Size size{static_cast<float>(width), static_cast<float>(height)};
  eng::DrawList quads;
  for (int i = 0; i < layers; ++i)
    eng::appendQuad(quads, picture.get(), size, eng::Affine{}, {255, 255, 255, 255});

  eng::host::FrameLog log;
  std::string error;
  if (!log.open(argv[3], error)) {
    std::fprintf(stderr, "minimal_loop: %s\n", error.c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  eng::host::FramePacing pacing;
  pacing.restart(eng::sdl::secondsNow());
  bool quit = false;
  // Once set, quit stays set; the wait below gets this handler too, so a quit arriving there also
  // ends the loop.
  auto handle = [&](const SDL_Event& e) { quit = quit || e.type == SDL_QUIT; };
  for (std::uint64_t frame = 1; !quit; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      handle(e);
    // Taken after the events are drained, so handling them does not count as drawing time.
    const Clock::time_point t0 = Clock::now();
    renderer->draw(quads, size, width, height);
    const Clock::time_point t1 = Clock::now();
    SDL_GL_SwapWindow(window);
    const Clock::time_point t2 = Clock::now();
    eng::host::FrameRecord r;
    r.frame = frame;
    r.presented = true;
    r.quads = static_cast<std::size_t>(layers);
    r.draw = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.present = std::chrono::duration<double, std::milli>(t2 - t1).count();
    r.at = std::chrono::duration<double, std::milli>(t2 - started).count();
    log.add(r);
    eng::sdl::waitForNextFrame(pacing, handle, [&] { return quit; });
  }
  int status = 0;
  if (!log.close(error)) {
    std::fprintf(stderr, "minimal_loop: %s\n", error.c_str());
    status = 1;
  }
  // GL objects can only be freed while their context exists, so the renderer goes first.
  renderer.reset();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
