// A frame read back a band a frame from a framebuffer kept for it.
#include "frame_readback.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <utility>

namespace eng::gles2 {

bool FrameReadback::makeTarget(int width, int height, std::string& error) {
  if (!canDrawPicture(width, height, error)) return false;
  if (!target_ || target_->width() != width || target_->height() != height) {
    target_.reset();
    target_ = std::make_unique<Framebuffer>(width, height);
    target_->restore();
  }
  return target_->complete(error);
}

void FrameReadback::prepare(int width, int height) {
  std::string error;
  if (busy() || !makeTarget(width, height, error)) return;
  // One solid quad in each blend mode makes the rasteriser set up what every frame drawn here
  // needs; one row read sets up the reading.
  DrawList warm(2);
  for (DrawQuad& q : warm) {
    q.corners[1] = {1, 0};
    q.corners[2] = {1, 1};
    q.corners[3] = {0, 1};
  }
  warm[1].blend = kBlendAdditive;
  target_->bind();
  renderer_.draw(warm, Size{static_cast<float>(width), static_cast<float>(height)}, width, height);
  std::uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  target_->restore();
}

bool FrameReadback::begin(const DrawList& quads, const Placement& place, int width, int height,
                          Ready ready, std::string& error) {
  finish();
  if (!makeTarget(width, height, error)) return false;
  target_->bind();
  renderer_.draw(quads, place, width, height);
  // Sent on now, so that the drawing is done by the time its rows are read.
  glFlush();
  target_->restore();
  if (glGetError() != GL_NO_ERROR) {
    error = "the frame could not be drawn";
    return false;
  }
  frame_ = Picture();
  ready_ = std::move(ready);
  rowsRead_ = 0;
  drawing_ = true;
  return true;
}

void FrameReadback::step() {
  if (!busy()) return;
  if (drawing_) {
    drawing_ = false;
    return;
  }
  const std::size_t row = static_cast<std::size_t>(target_->width()) * 4;
  readRows(static_cast<int>(std::max<std::size_t>(1, kBytesPerFrame / row)));
}

void FrameReadback::finish() {
  if (busy()) readRows(target_->height());
}

void FrameReadback::readRows(int count) {
  const int width = target_->width(), height = target_->height();
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Set aside, not filled: the memory is touched a band at a time as the rows arrive, so that
  // no one frame pays for all of it.
  if (rowsRead_ == 0) {
    frame_.width = width;
    frame_.height = height;
    frame_.rgba.reserve(row * height);
  }
  count = std::min(count, height - rowsRead_);
  band_.resize(row * count);
  target_->bind();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The picture's rows run from the top, the framebuffer's from the bottom: the bands are read
  // from the top down, each band's rows last to first.
  glReadPixels(0, height - rowsRead_ - count, width, count, GL_RGBA, GL_UNSIGNED_BYTE,
               band_.data());
  target_->restore();
  if (glGetError() != GL_NO_ERROR) {
    end("the picture could not be read back");
    return;
  }
  for (int r = count - 1; r >= 0; --r)
    frame_.rgba.insert(frame_.rgba.end(), band_.begin() + r * row, band_.begin() + (r + 1) * row);
  rowsRead_ += count;
  if (rowsRead_ >= height) end({});
}

void FrameReadback::end(std::string error) {
  Ready ready = std::move(ready_);
  ready_ = nullptr;
  Picture frame = std::move(frame_);
  frame_ = Picture();
  if (!error.empty()) frame = Picture();
  ready(std::move(frame), std::move(error));
}

}  // namespace eng::gles2
