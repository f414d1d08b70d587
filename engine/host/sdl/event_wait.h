// The desktop's sleep between frames: SDL's event wait until the host core's pacing says the
// next frame is due, each event handed on as it comes. The player and the benchmark's minimal
// loop share it, so that they pace alike.
#pragma once

#include <SDL.h>

#include "engine/host/common/frame_pace.h"

namespace eng::sdl {

// Seconds on SDL's high-resolution clock.
inline double secondsNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// A frame has run: sleeps until the next is due, handing every event that arrives meanwhile to
// `handle`; returns early once `stop` says so.
template <typename Handle, typename Stop>
void waitForNextFrame(host::FramePacing& pacing, Handle&& handle, Stop&& stop) {
  pacing.frameDone();
  for (int wait = pacing.sleepMs(secondsNow()); wait > 0; wait = pacing.sleepMs(secondsNow())) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait)) handle(e);
    if (stop()) return;
  }
}

}  // namespace eng::sdl
