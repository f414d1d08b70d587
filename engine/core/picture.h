// Pictures of whole frames as plain pixels, their PNG form, and how the game asks for one: a
// host that can draw installs a frame capture; without one there is no picture to be had.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"

namespace eng {

struct Picture {
  int width = 0;
  int height = 0;
  // Rows top to bottom, 4 bytes a pixel (R, G, B, A).
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) from the top-left corner; transparent black outside the picture.
  Color4 at(int x, int y) const;
};

// Frames are never larger than this on a side; a picture beyond it is refused, not encoded.
inline constexpr int kMaxFrameSide = 16384;

// The picture as an opaque RGB PNG (frames have no use for an alpha channel). False with a
// reason in `error` for an empty or oversized picture or when the encoder fails.
bool encodePng(const Picture& picture, std::vector<std::uint8_t>& png, std::string& error);

// The size in whole pixels of the surface the stage's frames are drawn at (the view's, or the
// stage's without one). False with a reason when it has no pixels.
bool framePixels(int& width, int& height, std::string& error);

// Draws the frame the stage shows now, at the size of its surface: as shown, or (`asShown`
// false) as a photo holds it, without the overlay and the screen's controls
// (Stage::collectDrawList). False with a reason in `error`.
using FrameCapture = std::function<bool(Picture& out, std::string& error, bool asShown)>;

// The host's way of drawing a frame into a picture; an empty one means there is none.
void setFrameCapture(FrameCapture capture);
bool captureFrame(Picture& out, std::string& error, bool asShown);

}  // namespace eng
