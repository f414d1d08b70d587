// Frame pictures: pixel access, their PNG form, and the host's capture.
#include "picture.h"

#include <cmath>

#include "png_write.h"
#include "stage.h"

namespace eng {

namespace {

// Built on the first call, so it exists even if a host installs its capture during static
// initialization; it starts empty, which captureFrame reports as an error.
FrameCapture& installedCapture() {
  static FrameCapture capture;
  return capture;
}

}  // namespace

Color4 Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Only the coordinates are checked, so rgba must really hold width * height * 4 bytes. In a
  // picture 10 wide, (2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool encodePng(const Picture& picture, std::vector<std::uint8_t>& png, std::string& error) {
  // The signs are tested first because a negative side cast to size_t would become huge.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
    error = "empty picture";
    return false;
  }
  if (picture.width > kMaxFrameSide || picture.height > kMaxFrameSide) {
    error = "picture larger than " + std::to_string(kMaxFrameSide) + " pixels on a side";
    return false;
  }
  return encodePng(picture.width, picture.height, picture.rgba.data(), png, error);
}

bool framePixels(int& width, int& height, std::string& error) {
  const Stage& stage = Stage::instance();
  const View* view = stage.view();
  const Size size = view ? view->surfaceSize() : stage.surfaceSize();
  // Rounds to the nearest pixel: 0.4 gives 0 and is refused below, 0.5 gives 1. NaN and infinity,
  // which lround cannot convert meaningfully, become 0 too.
  auto pixels = [](float side) {
    return std::isfinite(side) ? static_cast<int>(std::lround(side)) : 0;
  };
  width = pixels(size.width);
  height = pixels(size.height);
  if (width > 0 && height > 0) return true;
  error = "the surface has no pixels";
  return false;
}

void setFrameCapture(FrameCapture capture) {
  installedCapture() = std::move(capture);
}

bool captureFrame(Picture& out, std::string& error, bool asShown) {
  const FrameCapture& capture = installedCapture();
  if (!capture) {
    error = "this host draws no pictures of its frames";
    return false;
  }
  return capture(out, error, asShown);
}

}  // namespace eng
