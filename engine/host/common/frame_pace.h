// The rhythm every host keeps: the game steps exactly 1/60 s at a time, whatever the display
// does. FrameClock turns the times of a display's frames into steps (a page's animation frames,
// a device's vsync); FramePacing says how long a loop that paces itself (the desktop's) sleeps
// before its next frame. Both only count time; the host supplies the clock and the sleep.
#pragma once

namespace eng::host {

inline constexpr double kFrameStep = 1.0 / 60.0;

// Fixed 1/60 s steps from the times of the display's frames, at whatever rate it runs: the
// time since the last frame is banked and spent a step at a time, so the game does the same
// steps at 30, 60 or 144 Hz. A long gap (a hidden page, a debugger) is not caught up on.
class FrameClock {
 public:
  static constexpr double kStep = kFrameStep;
  // The steps to run for a display frame at `seconds`.
  int advance(double seconds);
  // Forgets the time so far: the next frame runs no step (after the page comes back).
  void restart() { started_ = false; }

 private:
  bool started_ = false;
  double last_ = 0;
  double banked_ = 0;
};

// A frame every 1/60 s for a loop that sleeps between frames, so that a still screen costs
// nothing. A frame may begin a few milliseconds before its time: where vsync holds each
// present to the display's 60 Hz, the loop then follows the display instead of waking just
// after a refresh and missing the next one; the frames still come at 60 a second on average,
// whatever the display. A stall is let go rather than raced after.
class FramePacing {
 public:
  // The next frame is due at `now` (seconds; the loop starts, or comes back after a pause).
  void restart(double now) { next_ = now; }
  // A frame has run: the next one is due a step after the last was.
  void frameDone() { next_ += kFrameStep; }
  // Whole milliseconds to sleep before the next frame may begin; 0 when it may begin now.
  int sleepMs(double now);

 private:
  double next_ = 0;
};

}  // namespace eng::host
