// One frame as every host runs it: the stage steps a whole number of fixed 1/60 s steps, its
// draw list is gathered, and it is drawn and presented only when it differs from what is on
// screen (a still screen costs no drawing). The pictures of a screen coming in are copied to the
// GPU first, and a frame with time to spare copies some ahead; each frame's costs go into one
// record for the frame log. The host supplies the output: its renderer and its present.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/draw_list.h"
#include "frame_log.h"

namespace eng {
class View;
}

namespace eng::host {

// What a host draws with. Copies to the GPU are paced by the renderer's UploadPacer; a
// renderer without one leaves copyFirst and copyAhead as they are.
class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  // Clears the output and draws `quads` (design units, through `view`; null: one unit one
  // pixel) where the game sits in it. Returns the draw calls made.
  virtual int draw(const DrawList& quads, const View* view) = 0;
  // Shows what draw() drew.
  virtual void present() {}
  // The pictures `quads` draw go to the GPU before any other.
  virtual void copyFirst(const DrawList& quads) { (void)quads; }
  // One frame's copying ahead, within the pacer's budget.
  virtual void copyAhead() {}
  // Time spent copying to the GPU (waits for decoding excluded) and the bytes copied, since the
  // last call.
  struct Uploads {
    double seconds = 0;
    std::size_t bytes = 0;
  };
  virtual Uploads takeUploads() { return {}; }
  // One frame's share of reading back what was drawn into a picture in a frame before (a
  // photo's frame).
  virtual void readBack() {}
};

class FrameLoop {
 public:
  // The game's own work a frame may have done before it copies no pictures ahead: a quarter
  // of the 4 ms the game allows itself a frame, so that the copying fits beside it.
  static constexpr double kBusyFrameMs = 1.0;

  // `output` must outlive the loop.
  explicit FrameLoop(FrameOutput& output) : output_(output) {}

  // Runs `steps` steps of the stage and shows the frame if it changed. `inputMs` is the time the
  // events before it took on the game's thread (a tap that built a screen), which counts
  // towards a busy frame. The record is complete but for `at`, `touches` and `screen`, which
  // the host knows.
  FrameRecord run(int steps, double inputMs = 0);
  // What is on screen may be gone (a window exposed, resized, shown again, a canvas resized):
  // the next frame is drawn whatever it shows.
  void forgetShown() { shown_.forget(); }
  // Timed work on the game's thread outside the frame (an event's handling), in milliseconds,
  // with the waits for decoding taken out, which the frame record counts as `decode`.
  template <typename Work>
  static double timed(Work&& work) {
    const double wait0 = decodeWaitMs();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
               .count() -
           (decodeWaitMs() - wait0);
  }

 private:
  static double decodeWaitMs();

  FrameOutput& output_;
  DrawList quads_;
  DrawList incoming_;
  // What the output shows now; a frame that would draw the same is neither drawn nor presented.
  FrameMemory shown_;
  std::uint64_t decodedBefore_ = 0;
  std::uint64_t photosBefore_ = 0;
};

}  // namespace eng::host
