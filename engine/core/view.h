// The drawing surface as the game sees it: a named view of W x H pixels and the design
// resolution mapped onto it.
#pragma once

#include <memory>
#include <string>

#include "geometry.h"

namespace eng {

enum class DesignFit {
  // The scale is s = H / design height in both directions; the design width becomes
  // ceil(W / s), so the whole surface shows the design area with no border and no distortion.
  KeepHeight,
};

class View {
 public:
  View(std::string name, Size framePixels);
  // A view on the host's surface (Stage::surfaceSize()).
  static std::unique_ptr<View> forSurface(std::string name);

  const std::string& name() const { return name_; }
  Size surfaceSize() const { return frame_; }

  void setDesignSize(float width, float height, DesignFit policy);
  // Design units: the visible size, and its origin (always (0, 0) under KeepHeight).
  Size designSize() const { return design_; }
  Size visibleSize() const { return design_; }
  Vec2 visibleOrigin() const { return {0, 0}; }
  // Pixels per design unit.
  float scale() const { return scale_; }

  // Surface pixels (origin top-left) to drawing space (design units, origin bottom-left), and
  // back.
  Vec2 toDesign(Vec2 viewPixels) const;
  Vec2 toSurface(Vec2 drawing) const;

 private:
  void recompute();

  std::string name_;
  Size frame_;
  Size requested_;
  Size design_;
  float scale_ = 1;
  bool hasDesign_ = false;
};

}  // namespace eng
