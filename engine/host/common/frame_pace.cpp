// The fixed-step frame clock and the pacing of a loop that sleeps between frames.
#include "frame_pace.h"

namespace eng::host {

namespace {
// A frame later than this after the one before is a pause, not time to catch up on.
constexpr double kLongestGap = 0.25;
// Steps banked time may buy in one frame; beyond it the game runs slow rather than stall.
constexpr int kMostSteps = 4;
// How early a paced frame may begin (see FramePacing).
constexpr double kEarly = 0.004;
}  // namespace

int FrameClock::advance(double seconds) {
  if (!started_) {
    started_ = true;
    last_ = seconds;
    banked_ = 0;
    return 0;
  }
  double gap = seconds - last_;
  last_ = seconds;
  if (gap < 0) gap = 0;
  if (gap > kLongestGap) gap = kStep;
  banked_ += gap;
  int steps = 0;
  // A hair of slack, so that a 60 Hz display whose frames come a little early still runs one
  // step each.
  while (banked_ >= kStep * 0.999 && steps < kMostSteps) {
    banked_ -= kStep;
    ++steps;
  }
  if (steps == kMostSteps && banked_ > kStep) banked_ = 0;
  if (banked_ < 0) banked_ = 0;
  return steps;
}

int FramePacing::sleepMs(double now) {
  if (now + kEarly >= next_) {
    if (now - next_ > kFrameStep * 4) next_ = now;
    return 0;
  }
  const int ms = static_cast<int>((next_ - kEarly - now) * 1000);
  return ms > 0 ? ms : 0;
}

}  // namespace eng::host
