// The view: surface pixels, the design resolution under the fixed-height policy, and the mapping
// between the two.
#include "view.h"

#include <cmath>

#include "stage.h"

namespace eng {

View::View(std::string name, Size framePixels) : name_(std::move(name)), frame_(framePixels) {
  recompute();
}

std::unique_ptr<View> View::forSurface(std::string name) {
  return std::make_unique<View>(std::move(name), Stage::instance().surfaceSize());
}

void View::setDesignSize(float width, float height, DesignFit) {
  requested_ = {width, height};
  hasDesign_ = true;
  recompute();
}

void View::recompute() {
  bool frameOk = frame_.width > 0 && frame_.height > 0;
  if (!hasDesign_ || !(requested_.height > 0) || !frameOk) {
    // Without a usable design size or surface, one unit is one pixel.
    design_ = hasDesign_ && requested_.width > 0 && requested_.height > 0 ? requested_ : frame_;
    scale_ = 1;
    return;
  }
  double w = frame_.width, h = frame_.height, designH = requested_.height;
  scale_ = static_cast<float>(h / designH);
  // In doubles, with a hair of slack, so that an exact width such as 1080 * 1024 / 1920 = 576
  // does not round up to 577.
  design_ = {static_cast<float>(std::ceil(w * designH / h - 1e-9)), requested_.height};
}

Vec2 View::toDesign(Vec2 p) const {
  return {p.x / scale_, design_.height - p.y / scale_};
}

Vec2 View::toSurface(Vec2 d) const {
  return {d.x * scale_, (design_.height - d.y) * scale_};
}

}  // namespace eng
