// Timed actions that change a node over frames: moves, scales, rotations, fades, pauses, easing,
// sequences, endless repeats, call-backs and frame animations. A finished action leaves its
// target exactly on the end value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry.h"

namespace eng {

class Node;

class Action {
 public:
  virtual ~Action() = default;
  // Captures the target's start values; called when the action is run on a node.
  virtual void start(Node* target);
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // False once the target has left the tree or had all its actions stopped since this action
  // started: composite actions check it between their steps.
  bool targetAlive() const;

 protected:
  Node* target_ = nullptr;
  std::uint64_t epoch_ = 0;

 private:
  friend class Node;
  // The stage's action pass during which the action was started (0: outside one); it first
  // steps in the pass after that, whatever the order of the nodes.
  std::uint64_t startedInPass_ = 0;
};

// An action with a fixed duration, driven through apply(t) with t running from 0 to 1.
class TimedAction : public Action {
 public:
  explicit TimedAction(float duration) : duration_(duration) {}
  void start(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  float duration() const { return duration_; }
  // Seconds stepped since start; past duration() once done, by the time left over in the last
  // step (sequences and repeats carry it on).
  double elapsed() const { return elapsed_; }
  // t in 0..1 (an easing may carry it briefly outside that range).
  virtual void apply(float t) = 0;

 protected:
  float duration_ = 0;
  double elapsed_ = 0;
  bool firstStep_ = true;
  bool done_ = false;
};

using TimedPtr = std::unique_ptr<TimedAction>;
using ActionPtr = std::unique_ptr<Action>;

TimedPtr moveTo(float duration, Vec2 to);
TimedPtr scaleTo(float duration, float s);
TimedPtr scaleTo(float duration, float sx, float sy);
// Rotations are in degrees, clockwise; rotate-to goes straight to the angle, without wrapping.
TimedPtr rotateTo(float duration, float degrees);
TimedPtr rotateBy(float duration, float degrees);
TimedPtr fadeOut(float duration);
// Changes nothing for `duration` seconds: a pause between the steps of a sequence.
TimedPtr wait(float duration);
TimedPtr slowIn(TimedPtr inner);
TimedPtr backAndOvershoot(TimedPtr inner);
// Runs at once when the sequence reaches it (zero duration).
TimedPtr callBack(std::function<void()> fn);
// Shows each picture for `delayPerFrame` seconds; ends on the last frame.
TimedPtr flipThrough(std::vector<std::string> frames, float delayPerFrame);
TimedPtr sequence(std::vector<TimedPtr> steps);
ActionPtr loop(TimedPtr body);

template <class... A>
TimedPtr sequence(TimedPtr first, A&&... rest) {
  std::vector<TimedPtr> v;
  v.push_back(std::move(first));
  (v.push_back(std::forward<A>(rest)), ...);
  return sequence(std::move(v));
}

// The easing curves themselves, for tests and for anything that eases by hand.
namespace easing {
float slowIn(float t);
float backAndOvershoot(float t);
}  // namespace easing

}  // namespace eng
