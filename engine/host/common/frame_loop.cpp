// The frame every host runs, timed part by part.
#include "frame_loop.h"

#include "engine/core/photo_keeper.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "frame_pace.h"

namespace eng::host {

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// A running total in milliseconds, so run() and timed() read it before and after a piece of work
// and use only the difference.
double FrameLoop::decodeWaitMs() {
  return TextureCache::instance().decodeCounters().waitSeconds * 1000;
}

FrameRecord FrameLoop::run(int steps, double inputMs) {
  Stage& stage = Stage::instance();
  FrameRecord r;
  r.input = inputMs;
  // Taken before the steps, so that a fade already under way is not marked as a new switch.
  const bool wasFading = stage.isFading();
  const Clock::time_point read0 = Clock::now();
  // Timed apart from the steps, since its cost belongs to `draw`, and before t0, so it does not
  // count towards a busy frame.
  output_.readBack();
  const double readMs = ms(read0, Clock::now());
  const double wait0 = decodeWaitMs();
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < steps; ++i)
    stage.step(kFrameStep);
  const Clock::time_point t1 = Clock::now();
  const double wait1 = decodeWaitMs();
  r.frame = stage.frameCount();
  r.switchBegan = !wasFading && stage.isFading();

  stage.collectDrawList(quads_);
  const Rect visible{stage.visibleOrigin(), stage.visibleSize()};
  r.presented = !shown_.matches(quads_, visible);
  if (r.presented) r.batches = output_.draw(quads_, stage.view());
  r.quads = quads_.size();
  const Clock::time_point t2 = Clock::now();
  const double wait2 = decodeWaitMs();
  // Taking the uploads resets them, so this must come before any copying ahead: only the copies
  // made inside the drawing may be subtracted from `draw`.
  const FrameOutput::Uploads drawUploads = output_.takeUploads();

  // Pictures of the screen coming in reach the GPU a share a frame, those it shows first.
  if (r.switchBegan) {
    stage.collectIncomingDrawList(incoming_);
    output_.copyFirst(incoming_);
  }
  // A frame busy already (the tap that built a screen) leaves the copying to the next ones.
  if (inputMs + ms(t0, Clock::now()) < kBusyFrameMs) output_.copyAhead();
  const Clock::time_point t3 = Clock::now();
  const FrameOutput::Uploads aheadUploads = output_.takeUploads();
  if (r.presented) {
    output_.present();
    // Remembered only once presented, so a skipped frame leaves the comparison with what is really
    // on screen.
    shown_.remember(quads_, visible);
  }
  const Clock::time_point t4 = Clock::now();

  // Decode waits inside the steps move to `decode`: 10 ms of steps with 4 ms of waiting give an
  // update of 6.
  r.update = ms(t0, t1) - (wait1 - wait0);
  r.decode = decodeWaitMs() - wait0;
  r.draw = readMs + ms(t1, t2) - (wait2 - wait1) - drawUploads.seconds * 1000;
  r.upload = (drawUploads.seconds + aheadUploads.seconds) * 1000;
  r.present = ms(t3, t4);
  r.uploadedBytes = drawUploads.bytes + aheadUploads.bytes;
  const std::uint64_t decoded = TextureCache::instance().decodeCounters().decoded;
  // The counter never restarts here, so the first frame's figure takes in everything decoded
  // before it.
  r.decoded = decoded - decodedBefore_;
  decodedBefore_ = decoded;
  const std::uint64_t photos = photoKeeper().offered();
  r.photos = static_cast<int>(photos - photosBefore_);
  photosBefore_ = photos;
  return r;
}

}  // namespace eng::host
