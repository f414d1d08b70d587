// PNG decoding into straight-alpha RGBA rows, top to bottom, through libpng, and the size read
// from a PNG's header alone.
#include <png.h>

#include <algorithm>

#include "texture.h"

namespace eng {

namespace {

constexpr png_uint_32 kMaxSide = kMaxPictureSide;

std::uint32_t bigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

}  // namespace

bool readPngSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  // The signature, then the header chunk, which must come first: its length (13), its type,
  // then the width and the height.
  static const std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                          0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (!data || size < kPngHeadBytes || !std::equal(kStart, kStart + 16, data)) return false;
  std::uint32_t w = bigEndian(data + 16), h = bigEndian(data + 20);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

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
