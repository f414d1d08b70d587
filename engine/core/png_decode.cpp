// PNG decoding into straight-alpha RGBA rows, top to bottom, through libpng.
#include <png.h>

#include "texture.h"

namespace eng {

namespace {
// Far beyond any picture of the game; refusing bigger ones keeps a corrupt or hostile header
// from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  // Eight bits a channel come out in sRGB with straight alpha, whatever the file's own format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba = std::move(pixels);
  return true;
}

}  // namespace eng
