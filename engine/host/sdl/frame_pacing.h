// The desktop loop's rhythm: a frame every 1/60 s, the wait in between spent asleep in SDL's
// event wait, so that an event is handled as it comes and a still screen costs nothing. The
// player and the benchmark's minimal loop share it, so that they pace alike.
#pragma once

#include <SDL.h>

#include <functional>

namespace eng::sdl {

class FramePacing {
 public:
  // The next frame is due now (the loop starts, or comes back after a pause or a dialog).
  void restart() { next_ = SDL_GetPerformanceCounter(); }

  // Sleeps until the next frame is due, handing every event that arrives meanwhile to `handle`;
  // returns early once `stop` says so. A frame may begin a few milliseconds before its time:
  // where vsync holds each present to the display's 60 Hz, the loop then follows the display
  // instead of waking just after a refresh and missing the next one; the frames still come at
  // 60 a second on average, whatever the display. A stall is let go rather than raced after.
  void waitForNextFrame(const std::function<void(const SDL_Event&)>& handle,
                        const std::function<bool()>& stop) {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 step = frequency / 60;
    const Uint64 early = frequency / 250;  // 4 ms
    next_ += step;
    for (;;) {
      Uint64 now = SDL_GetPerformanceCounter();
      if (now + early >= next_) {
        if (now > next_ && now - next_ > step * 4) next_ = now;
        return;
      }
      int wait = static_cast<int>((next_ - early - now) * 1000 / frequency);
      if (wait <= 0) return;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, wait)) handle(e);
      if (stop()) return;
    }
  }

 private:
  Uint64 next_ = 0;
};

}  // namespace eng::sdl
