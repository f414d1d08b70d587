// An ES 2.0 context with no window and no display (EGL: Mesa's surfaceless platform, or a small
// pbuffer where that is missing), and the runner's pictures of the frame drawn in it.
#pragma once

#include <string>

#include "engine/core/picture.h"

namespace eng::gles2 {

// Under an address-space limit, keeps the GL driver's own threads and allocator within it: call
// before the driver is first loaded (a window's or an offscreen context). Without a limit it
// does nothing.
void fitDriverToAddressLimit();

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes the context (once) and makes it current. False with a one-line reason in `error`
  // when none can be had; asked again, it says the same without trying again.
  bool open(std::string& error);
  bool isOpen() const { return context_ != nullptr; }
  // Current again, after another context was.
  void makeCurrent();

 private:
  void close();

  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
  std::string failure_;
};

// Draws the current frame, with the overlay or without it, at the size of the stage's surface
// in an offscreen context of its own (made on the first picture): the runner's frame capture.
bool renderFrame(Picture& out, std::string& error, bool withOverlay = true);

// renderFrame, then the picture written to `path` as a PNG, whole or not at all.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::gles2
