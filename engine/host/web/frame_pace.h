// The browser's pieces of the host that need no browser: touch ids and the frame clock, kept
// apart so that they are tested natively.
#pragma once

#include <vector>

namespace eng::web {

// Pointer ids as a page reports them (large, never reused) to touch ids as the engine wants
// them: small, the lowest free one for each new finger, kept until it lifts.
class TouchIds {
 public:
  // The id for a pointer that goes down; -1 when kMaxTouches are down already.
  int begin(int pointer);
  // The id of a pointer that is down; -1 for any other.
  int find(int pointer) const;
  // The id of a pointer that lifts (or is cancelled), which becomes free; -1 if it was not down.
  int end(int pointer);
  bool isDown(int id) const { return id >= 0 && id < kMaxTouches && pointers_[id] != -1; }
  static constexpr int kMaxTouches = 10;

 private:
  std::vector<int> pointers_ = std::vector<int>(kMaxTouches, -1);  // by touch id, -1: free
};

// Fixed 1/60 s steps from the times of the display's frames, at whatever rate it runs: the
// time since the last frame is banked and spent a step at a time, so the game does the same
// steps at 30, 60 or 144 Hz. A long gap (a hidden page, a debugger) is not caught up on.
class FrameClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // The steps to run for a display frame at `seconds`.
  int advance(double seconds);
  // Forgets the time so far: the next frame runs no step (after the page comes back).
  void restart() { started_ = false; }

 private:
  bool started_ = false;
  double last_ = 0;
  double banked_ = 0;
};

}  // namespace eng::web
