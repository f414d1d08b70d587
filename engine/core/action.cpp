// The timed actions, their easing wrappers, sequences, endless repeats, call-backs and frame
// animations.
#include "action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "node.h"
#include "sprite.h"
#include "texture.h"

namespace eng {

namespace {

// Steps land on frame boundaries that are sums of floats; this much short of the end still counts
// as the end, so an action never needs an extra frame for rounding.
constexpr double kEndSlack = 1e-6;

// A length of 0 makes TimedAction::step finish on its first call, before it would divide by the
// duration.
float sanitisedDuration(float d) {
  return d > 0 ? d : 0;
}  // also turns NaN into 0

// std::lerp returns `to` exactly at t = 1, which is what puts a finished action on its end value;
// outside 0..1 it extrapolates, so overshooting curves work.
float lerp(float from, float to, float t) {
  return std::lerp(from, to, t);
}

class MoveTo : public TimedAction {
 public:
  MoveTo(float d, Vec2 to) : TimedAction(d), to_(to) {}
  // The starting point is read here and not at construction, so a move inside a sequence sets off
  // from wherever the earlier steps left the node.
  void start(Node* target) override {
    TimedAction::start(target);
    if (target) from_ = target->position();
  }
  void apply(float t) override {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
  }

 private:
  Vec2 from_, to_;
};

class ScaleTo : public TimedAction {
 public:
  ScaleTo(float d, Vec2 to) : TimedAction(d), to_(to) {}
  void start(Node* target) override {
    TimedAction::start(target);
    if (target) from_ = target->scale();
  }
  void apply(float t) override {
    if (target_) target_->setScale(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
  }

 private:
  Vec2 from_, to_;
};

class RotateTo : public TimedAction {
 public:
  // `to` is an end angle, or the amount to add when `relative` is set. From 350, rotate-to 10
  // turns back through 340 degrees, while rotate-by 20 ends on 370.
  RotateTo(float d, float to, bool relative) : TimedAction(d), amount_(to), relative_(relative) {}
  void start(Node* target) override {
    TimedAction::start(target);
    // Read again at each start, so a looped rotate-by continues from the angle its last round
    // reached.
    if (target) from_ = target->rotation();
  }
  void apply(float t) override {
    if (target_) target_->setRotation(relative_ ? from_ + amount_ * t : lerp(from_, amount_, t));
  }

 private:
  float from_ = 0;
  float amount_ = 0;
  bool relative_ = false;
};

class FadeOut : public TimedAction {
 public:
  explicit FadeOut(float d) : TimedAction(d) {}
  void start(Node* target) override {
    TimedAction::start(target);
    if (target) from_ = target->opacity();
  }
  void apply(float t) override {
    // Opacity is a whole number, so the value is rounded: from 255, halfway gives 127.5 and sets
    // 128.
    if (target_) target_->setOpacity(static_cast<int>(std::lround(lerp(from_, 0.0f, t))));
  }

 private:
  float from_ = 255;
};

class Wait : public TimedAction {
 public:
  explicit Wait(float d) : TimedAction(d) {}
  void apply(float) override {}
};

// Bends the time handed to another action. Only the inner action's start and apply are used; its
// own clock never runs, so this wrapper's step decides when both end. A null inner gives an action
// of no length that does nothing.
class Eased : public TimedAction {
 public:
  using Curve = float (*)(float);
  Eased(TimedPtr inner, Curve curve)
      : TimedAction(inner ? inner->duration() : 0), inner_(std::move(inner)), curve_(curve) {}
  void start(Node* target) override {
    TimedAction::start(target);
    if (inner_) inner_->start(target);
  }
  void apply(float t) override {
    if (inner_) inner_->apply(curve_(t));
  }

 private:
  TimedPtr inner_;
  Curve curve_ = nullptr;
};

class CallBack : public TimedAction {
 public:
  explicit CallBack(std::function<void()> fn) : TimedAction(0), fn_(std::move(fn)) {}
  void start(Node* target) override {
    TimedAction::start(target);
    called_ = false;
  }
  void apply(float) override {
    if (called_) return;
    // Set before the call, so that a function which leads back into apply does not run twice.
    // start() clears it, which lets a loop call the function once a round.
    called_ = true;
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
  bool called_ = false;
};

class FlipThrough : public TimedAction {
 public:
  FlipThrough(std::vector<std::string> frames, float delay)
      : TimedAction(sanitisedDuration(delay) * static_cast<float>(frames.size())),
        frames_(std::move(frames)) {
    // Decoded now, so that no frame of the animation loads a picture.
    pictures_.reserve(frames_.size());
    for (const std::string& f : frames_)
      pictures_.push_back(TextureCache::instance().load(f));
  }
  // Shares the decoded textures instead of loading them again; the target, clock and shown frame
  // start afresh.
  FlipThrough(const FlipThrough& other)
      : TimedAction(other.duration_), frames_(other.frames_), pictures_(other.pictures_) {}
  void start(Node* target) override {
    TimedAction::start(target);
    // No frame counts as shown, so a restart sets the first picture again.
    shown_ = -1;
  }
  void apply(float t) override {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    int n = static_cast<int>(frames_.size());
    // Frame k from k * delay on; the slack keeps a boundary frame from showing one frame late.
    int k = std::clamp(static_cast<int>(std::floor(static_cast<double>(t) * n + 1e-4)), 0, n - 1);
    if (k == shown_) return;
    shown_ = k;
    sprite->setPicture(frames_[static_cast<std::size_t>(k)]);
  }

 private:
  std::vector<std::string> frames_;
  std::vector<std::shared_ptr<const Texture>> pictures_;
  int shown_ = -1;
};

class Sequence : public TimedAction {
 public:
  explicit Sequence(std::vector<TimedPtr> steps) : TimedAction(0), steps_(std::move(steps)) {
    // Null steps are dropped here, so advanceTo can dereference each one unchecked.
    std::erase(steps_, nullptr);
    double total = 0;
    for (const TimedPtr& s : steps_)
      total += s->duration();
    duration_ = static_cast<float>(total);
  }
  // Only rewinds. Each step is started by advanceTo when its turn comes, because it must capture
  // the values its predecessor left.
  void start(Node* target) override {
    TimedAction::start(target);
    index_ = 0;
    begin_ = 0;
    childStarted_ = false;
  }
  // Driven by its own clock in double precision, so that a step ending inside a frame hands the
  // rest of that frame to the next step.
  void step(float dt) override {
    if (done_) return;
    if (dt > 0) elapsed_ += dt;
    if (elapsed_ >= duration_ - kEndSlack) {
      advanceTo(duration_, true);
      done_ = true;
    } else {
      advanceTo(elapsed_, false);
    }
  }
  void apply(float t) override { advanceTo(static_cast<double>(t) * duration_, t >= 1); }

 private:
  // Brings the steps up to `time`, finishing as many as it covers. With a move of 0.5 s and then
  // one of 0.25 s, time 0.6 applies the first at 1, starts the second and applies it at 0.1 / 0.25
  // = 0.4. `finish` completes all that remain, whatever rounding did to the sum of their lengths.
  void advanceTo(double time, bool finish) {
    while (index_ < steps_.size()) {
      // A step may have removed the node or stopped its actions: nothing more of this runs.
      if (!targetAlive()) return;
      TimedAction& s = *steps_[index_];
      if (!childStarted_) {
        s.start(target_);
        childStarted_ = true;
      }
      double end = begin_ + s.duration();
      // A step of no length, such as a call-back, ends where it begins, so it is applied and
      // passed in the same call once time gets there.
      if (finish || time >= end - kEndSlack) {
        s.apply(1);
        // The next step begins at the nominal end and not at `time`, so late frames add no drift.
        begin_ = end;
        ++index_;
        childStarted_ = false;
        continue;
      }
      s.apply(static_cast<float>((time - begin_) / s.duration()));
      return;
    }
  }

  std::vector<TimedPtr> steps_;
  std::size_t index_ = 0;
  double begin_ = 0;
  bool childStarted_ = false;
};

// Repeats its body without end. It is not a TimedAction, having no duration, so it cannot be a
// step of a sequence.
class Loop : public Action {
 public:
  explicit Loop(TimedPtr body) : body_(std::move(body)) {}
  void start(Node* target) override {
    Action::start(target);
    if (body_) body_->start(target);
  }
  void step(float dt) override {
    if (!body_) return;
    body_->step(dt);
    // Restarting in place rather than from a clone keeps every frame free of allocation.
    for (int round = 0; body_->isDone() && targetAlive(); ++round) {
      // Time past the end goes to the next round: a 1 s body stepped by 2.5 s is left with 1.5,
      // then 0.5, and stops halfway through its third round. The max covers a body that ended
      // within the slack, just short of its duration.
      double left = std::max(0.0, body_->elapsed() - body_->duration());
      body_->start(target_);
      // A body of no length runs once a frame rather than spinning here.
      if (body_->duration() <= 0 || round >= kMaxRoundsPerStep) break;
      body_->step(static_cast<float>(left));
    }
  }
  bool isDone() const override { return false; }

 private:
  // Bounds the catching up when one step is huge beside the body's length; the time still left is
  // then dropped.
  static constexpr int kMaxRoundsPerStep = 1000;
  TimedPtr body_;
};

}  // namespace

// --- base classes -------------------------------------------------------------------------

void Action::start(Node* target) {
  target_ = target;
  // Remembered so that a later change of the node's epoch marks this action as stopped, even while
  // the node stays in the tree.
  epoch_ = target ? target->actionEpoch() : 0;
}

// Reads the node through a plain pointer, so the node must still exist when this is called. A null
// target counts as not alive.
bool Action::targetAlive() const {
  return target_ && !target_->isDetached() && target_->actionEpoch() == epoch_;
}

void TimedAction::start(Node* target) {
  Action::start(target);
  duration_ = sanitisedDuration(duration_);
  elapsed_ = 0;
  firstStep_ = true;
  done_ = false;
}

// The clock is not clamped at the end: 0.9 s plus a step of 0.25 on a 1 s action leaves elapsed_
// at 1.15, and Loop carries the extra 0.15 on. A dt that is zero or negative adds no time but
// still applies the current value.
void TimedAction::step(float dt) {
  if (done_) return;
  firstStep_ = false;
  if (dt > 0) elapsed_ += dt;
  if (elapsed_ >= duration_ - kEndSlack) {
    // Set before apply, so code run from there already finds the action done and cannot step it
    // again.
    done_ = true;
    apply(1);
    return;
  }
  apply(static_cast<float>(elapsed_ / duration_));
}

bool TimedAction::isDone() const {
  return done_;
}

// --- factories ----------------------------------------------------------------------------

TimedPtr moveTo(float duration, Vec2 to) {
  return std::make_unique<MoveTo>(sanitisedDuration(duration), to);
}
TimedPtr scaleTo(float duration, float s) {
  return scaleTo(duration, s, s);
}
TimedPtr scaleTo(float duration, float sx, float sy) {
  // Cleaned here as well as in start(), because Sequence adds up its steps' durations when it is
  // built, before any of them starts.
  return std::make_unique<ScaleTo>(sanitisedDuration(duration), Vec2{sx, sy});
}
TimedPtr rotateTo(float duration, float degrees) {
  return std::make_unique<RotateTo>(sanitisedDuration(duration), degrees, false);
}
TimedPtr rotateBy(float duration, float degrees) {
  return std::make_unique<RotateTo>(sanitisedDuration(duration), degrees, true);
}
TimedPtr fadeOut(float duration) {
  return std::make_unique<FadeOut>(sanitisedDuration(duration));
}
TimedPtr wait(float duration) {
  return std::make_unique<Wait>(sanitisedDuration(duration));
}
TimedPtr slowIn(TimedPtr inner) {
  return std::make_unique<Eased>(std::move(inner), easing::slowIn);
}
TimedPtr backAndOvershoot(TimedPtr inner) {
  return std::make_unique<Eased>(std::move(inner), easing::backAndOvershoot);
}
TimedPtr callBack(std::function<void()> fn) {
  return std::make_unique<CallBack>(std::move(fn));
}
TimedPtr flipThrough(std::vector<std::string> frames, float delayPerFrame) {
  return std::make_unique<FlipThrough>(std::move(frames), delayPerFrame);
}
TimedPtr sequence(std::vector<TimedPtr> steps) {
  return std::make_unique<Sequence>(std::move(steps));
}
ActionPtr loop(TimedPtr body) {
  return std::make_unique<Loop>(std::move(body));
}

// --- easing -------------------------------------------------------------------------------

namespace easing {

float slowIn(float t) {
  // The ends are exact, so an eased action still lands on its end value.
  if (t >= 1) return 1;
  if (t <= 0) return 0;
  // Starts gently and ends at full speed: halfway through the time, 1 - cos(45 degrees) is about
  // 0.29 of the way.
  return static_cast<float>(1.0 - std::cos(static_cast<double>(t) * std::numbers::pi / 2));
}

float backAndOvershoot(float t) {
  constexpr double kOvershoot = 1.70158 * 1.525;
  if (t >= 1) return 1;
  if (t <= 0) return 0;
  double x = static_cast<double>(t) * 2;
  // First half, with x from 0 to 1: the curve dips below zero, to about -0.1 at t = 0.25, so the
  // node backs away before it sets off.
  if (x < 1) return static_cast<float>(x * x * ((kOvershoot + 1) * x - kOvershoot) / 2);
  x -= 2;
  // The mirrored second half, with x from -1 to 0: it passes the target, about 1.1 at t = 0.75,
  // and settles back on 1. Both halves meet at 0.5.
  return static_cast<float>(x * x * ((kOvershoot + 1) * x + kOvershoot) / 2 + 1);
}

}  // namespace easing

}  // namespace eng
