// Canvas storage and its conversion to 8-bit straight-alpha pixels.

#include "canvas.h"

namespace assetgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(std::size_t(width) * height * 4, 0.f) {}

std::vector<std::uint8_t> Canvas::toRgba8() const {
  std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4);
  const auto byte = [](float v) { return std::uint8_t(std::clamp(int(v * 255.f + 0.5f), 0, 255)); };
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const float a = px_[i + 3];
    if (a <= 0.5f / 255.f) continue;  // fully clear pixels stay 0,0,0,0 and compress well
    out[i + 0] = byte(px_[i + 0] / a);
    out[i + 1] = byte(px_[i + 1] / a);
    out[i + 2] = byte(px_[i + 2] / a);
    out[i + 3] = byte(a);
  }
  return out;
}

}  // namespace assetgen
