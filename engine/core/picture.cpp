// Frame pictures: pixel access, PNG encoding in memory with libpng, and the host's capture.
#include "picture.h"

#include <png.h>

namespace eng {

namespace {

FrameCapture& installedCapture() {
  static FrameCapture capture;
  return capture;
}

}  // namespace

Color4 Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool encodePng(const Picture& picture, std::vector<std::uint8_t>& png, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
    error = "empty picture";
    return false;
  }
  if (picture.width > kMaxFrameSide || picture.height > kMaxFrameSide) {
    error = "picture larger than " + std::to_string(kMaxFrameSide) + " pixels on a side";
    return false;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
    rgb[i * 3] = picture.rgba[i * 4];
    rgb[i * 3 + 1] = picture.rgba[i * 4 + 1];
    rgb[i * 3 + 2] = picture.rgba[i * 4 + 2];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Asked once for the size, then written into a buffer of that size.
  png_alloc_size_t size = 0;
  bool ok = png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), picture.width * 3,
                                      nullptr) != 0;
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), picture.width * 3,
                                   nullptr) != 0;
  }
  if (!ok) {
    error = std::string("cannot encode the picture: ") + image.message;
    png_image_free(&image);
    png.clear();
    return false;
  }
  png.resize(size);
  return true;
}

void setFrameCapture(FrameCapture capture) {
  installedCapture() = std::move(capture);
}

bool captureFrame(Picture& out, std::string& error, bool withOverlay) {
  const FrameCapture& capture = installedCapture();
  if (!capture) {
    error = "this host draws no pictures of its frames";
    return false;
  }
  return capture(out, error, withOverlay);
}

}  // namespace eng
