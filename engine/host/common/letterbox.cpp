// The letterbox: one zoom for both sides, the surface centred in what is left.
#include "letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng::host {

Vec2 Letterbox::toSurface(Vec2 output) const {
  // Undoes the placement of fitSurface: with left = 384 and zoom = 1, output x = 484 is surface x
  // = 100, and x = 100 on the bar gives -284.
  return {(output.x - left) / zoom, (output.y - top) / zoom};
}

Letterbox fitSurface(Size surface, Size output) {
  // Written as !(x > 0) so that NaN is caught along with zero and negative sizes, before the
  // divisions below.
  if (!(surface.width > 0) || !(surface.height > 0) || !(output.width > 0) || !(output.height > 0))
    return {};
  Letterbox box;
  // The smaller ratio makes both sides fit: 768x1024 in 1536x1024 has ratios 2 and 1, so zoom is
  // 1, left 384 and top 0.
  box.zoom = std::min(output.width / surface.width, output.height / surface.height);
  box.left = (output.width - surface.width * box.zoom) / 2;
  box.top = (output.height - surface.height * box.zoom) / 2;
  return box;
}

PixelArea coveredArea(const Letterbox& place, Size surface) {
  // lround has no usable result for NaN or infinity, so those become 0.
  auto whole = [](float v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; };
  return {whole(place.left), whole(place.top), whole(surface.width * place.zoom),
          whole(surface.height * place.zoom)};
}

bool onSurface(Vec2 point, Size surface) {
  return point.x >= 0 && point.y >= 0 && point.x < surface.width && point.y < surface.height;
}

Vec2 clampToSurface(Vec2 point, Size surface) {
  // The inner max keeps the upper bound from falling below 0 on an empty surface, as std::clamp
  // needs low <= high.
  return {std::clamp(point.x, 0.0f, std::max(surface.width - 1, 0.0f)),
          std::clamp(point.y, 0.0f, std::max(surface.height - 1, 0.0f))};
}

}  // namespace eng::host
