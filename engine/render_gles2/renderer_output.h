// The frame loop's output through the one renderer, whatever the host: the copies to the GPU
// paced by the renderer's UploadPacer, and a photo's frame drawn at the tap and read back over
// the frames after. A host adds its own draw (where the game sits on its surface) and present.
#pragma once

#include <string>

#include "engine/core/draw_list.h"
#include "engine/core/photo_keeper.h"
#include "engine/host/common/frame_loop.h"
#include "frame_readback.h"
#include "gles2_renderer.h"

namespace eng::gles2 {

class RendererOutput : public host::FrameOutput {
 public:
  // `renderer` must outlive this output, and its context be current whenever it is used.
  explicit RendererOutput(Renderer& renderer) : renderer_(renderer), photos_(renderer) {}

  void copyFirst(const DrawList& quads) override { renderer_.copyFirst(quads); }
  void copyAhead() override { renderer_.copyAhead(); }
  Uploads takeUploads() override {
    const Renderer::Uploads taken = renderer_.takeUploads();
    return {taken.seconds, taken.bytes};
  }
  void readBack() override { photos_.step(); }

  // Sets aside what a photo's frame is drawn into, at the size of the stage's frames, ahead of
  // the first tap.
  void preparePhotos();
  // The frame the stage shows now as a photo holds it (without the overlay and the screen's
  // controls), at the size of its surface, drawn now and read back over the next frames: the
  // host's PhotoKeeper::LaterCapture.
  bool beginPhoto(PhotoKeeper::Ready ready, std::string& error);
  // Reads the photo's frame still being read at once (before the host goes).
  void finishPhotos() { photos_.finish(); }

 protected:
  Renderer& renderer_;

 private:
  FrameReadback photos_;
  DrawList photoQuads_;
};

}  // namespace eng::gles2
