// Where the game's surface sits in a window of any size: as large as fits, keeping its shape,
// centred, with black bars on the sides left over; and window points back to surface pixels.
#pragma once

#include "engine/core/geometry.h"

namespace eng::host {

struct Letterbox {
  float left = 0;  // output pixels from the window's left edge to the surface's
  float top = 0;
  float zoom = 1;  // output pixels per surface pixel

  // The surface pixel under an output pixel (both with a top-left origin); outside the surface
  // when the point is on a bar.
  Vec2 toSurface(Vec2 output) const;
};

// Whole output pixels, from the top-left corner.
struct PixelArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a surface of `surface` pixels placed by `place` covers the output, in whole pixels:
// what a renderer draws into and clips to, and where a page puts its canvas.
PixelArea coveredArea(const Letterbox& place, Size surface);

// The placement of a surface of `surface` pixels in an output of `output` pixels. An empty
// surface or output gives the identity.
Letterbox fitSurface(Size surface, Size output);

// True when `point` (surface pixels) lies on the surface of `surface` pixels.
bool onSurface(Vec2 point, Size surface);
// The nearest point of the surface: a finger dragged off the game stays at its edge.
Vec2 clampToSurface(Vec2 point, Size surface);

}  // namespace eng::host
