// A frame drawn now into a framebuffer of its own and read back over the frames after, a band of
// rows a frame. A GPU, or a rasteriser on the other cores, draws behind the game: reading at once
// would wait for it, and the whole copy would land in one frame (a photo's tap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/picture.h"
#include "gles2_renderer.h"

namespace eng::gles2 {

class FrameReadback {
 public:
  // The picture, rows top to bottom, or none and the reason.
  using Ready = std::function<void(Picture frame, std::string error)>;
  // Read back a frame: about a millisecond's copying where the rasteriser is the CPU.
  static constexpr std::size_t kBytesPerFrame = std::size_t{1} << 20;

  // Draws with `renderer`, whose context must be current whenever this is used or destroyed.
  explicit FrameReadback(Renderer& renderer) : renderer_(renderer) {}
  FrameReadback(const FrameReadback&) = delete;
  FrameReadback& operator=(const FrameReadback&) = delete;

  // Sets the framebuffer for frames of width x height pixels aside and draws into it once, so
  // that neither its memory nor the rasteriser's first use of it falls in the frame of a tap.
  void prepare(int width, int height);
  // Draws `quads` where `place` puts them into the framebuffer of width x height pixels
  // (whatever was bound is bound again after); `ready` has the picture once its last row is
  // read. A frame still being read is finished first. False with the reason in `error` when
  // the context cannot draw it; `ready` is then never called.
  bool begin(const DrawList& quads, const Placement& place, int width, int height, Ready ready,
             std::string& error);
  // One frame's share: nothing in the frame after begin() (its drawing is under way), then
  // kBytesPerFrame of rows a frame.
  void step();
  // Reads what is left at once (the host goes, or another frame is begun).
  void finish();
  bool busy() const { return static_cast<bool>(ready_); }

 private:
  bool makeTarget(int width, int height, std::string& error);
  void readRows(int count);
  void end(std::string error);

  Renderer& renderer_;
  std::unique_ptr<Framebuffer> target_;
  Picture frame_;
  Ready ready_;
  std::vector<std::uint8_t> band_;  // one band as GL reads it, bottom row first
  int rowsRead_ = 0;                // counted from the top
  bool drawing_ = false;            // begun in this frame
};

}  // namespace eng::gles2
