// Touch ids and the fixed-step frame clock of the browser host.
#include "frame_pace.h"

namespace eng::web {

namespace {
// A frame later than this after the one before is a pause, not time to catch up on.
constexpr double kLongestGap = 0.25;
// Steps banked time may buy in one frame; beyond it the game runs slow rather than stall.
constexpr int kMostSteps = 4;
}  // namespace

int TouchIds::begin(int pointer) {
  if (int id = find(pointer); id >= 0) return id;
  for (int id = 0; id < kMaxTouches; ++id) {
    if (pointers_[id] == -1) {
      pointers_[id] = pointer;
      return id;
    }
  }
  return -1;
}

int TouchIds::find(int pointer) const {
  for (int id = 0; id < kMaxTouches; ++id)
    if (pointers_[id] == pointer) return id;
  return -1;
}

int TouchIds::end(int pointer) {
  int id = find(pointer);
  if (id >= 0) pointers_[id] = -1;
  return id;
}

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

}  // namespace eng::web
