// Pictures of the frame the stage shows, made without a window or a video driver: SDL's
// software renderer draws into a plain surface through the same Renderer as the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace eng::sdl {

struct Picture {
  int width = 0;
  int height = 0;
  // Rows top to bottom, 4 bytes a pixel (R, G, B, A).
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the top-left corner; transparent black outside the picture.
  Color4 at(int x, int y) const;
};

// Draws the stage's current frame at the size of its surface (the view's frame, or the host's
// surface before there is a view). False with a reason in `error` when SDL cannot.
bool renderFrame(Picture& out, std::string& error);

// Writes `picture` as an RGB PNG, making the folders above `path` when they are missing.
bool savePng(const Picture& picture, const std::string& path, std::string& error);

// renderFrame, then savePng.
bool writeFramePng(const std::string& path, std::string& error);

}  // namespace eng::sdl
