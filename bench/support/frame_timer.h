// Per-frame timings of the engine's frame (one stage step and the draw list it shows), kept in
// a buffer sized up front so that timing a frame allocates nothing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/stage.h"
#include "engine/host/headless/headless_host.h"

namespace bench {

// The frame budget of the issue: 1% of a 60 Hz frame.
inline constexpr double kFrameBudgetMicros = 16.7 * 1000 * 0.01;

class FrameTimer {
 public:
  explicit FrameTimer(std::size_t capacity) { micros_.reserve(capacity); }

  // One frame, timed; returns its seconds.
  double frame() {
    auto start = std::chrono::steady_clock::now();
    eng::Stage& stage = eng::Stage::instance();
    stage.step(eng::headless::kFrameStep);
    stage.collectDrawList(list_);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (micros_.size() < micros_.capacity()) micros_.push_back(took.count() * 1e6);
    return took.count();
  }

  // Forgets the timings so far; the draw list keeps the room it has grown to, as a host's does.
  void restart() { micros_.clear(); }

  std::size_t count() const { return micros_.size(); }
  double meanMicros() const {
    double sum = 0;
    for (double m : micros_)
      sum += m;
    return micros_.empty() ? 0 : sum / static_cast<double>(micros_.size());
  }
  // q in 0..1 (0.5 the median, 1 the slowest frame).
  double quantileMicros(double q) const {
    if (micros_.empty()) return 0;
    std::vector<double> sorted = micros_;
    std::sort(sorted.begin(), sorted.end());
    auto at = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
  }
  const eng::DrawList& list() const { return list_; }

 private:
  std::vector<double> micros_;
  eng::DrawList list_;
};

}  // namespace bench
