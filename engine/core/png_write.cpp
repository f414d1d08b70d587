// PNG files through libpng's simplified writer, encoded in memory and written in one checked
// piece under a temporary name.
#include "png_write.h"

#include <png.h>

#include <string_view>
#include <vector>

#include "file_write.h"

namespace eng {

namespace {

// Encodes into `png`; false with libpng's message (or "empty picture") in `why`.
bool encodeRgb(int width, int height, const std::uint8_t* rgba, std::vector<std::uint8_t>& png,
               std::string& why) {
  if (width <= 0 || height <= 0 || !rgba) {
    why = "empty picture";
    return false;
  }
  // The frame is opaque; an alpha channel would only make the files bigger.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Asked once for the size, then into a buffer of that size.
  png_alloc_size_t size = 0;
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr) != 0;
  if (ok) {
    png.resize(size);
    ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), width * 3, nullptr) !=
         0;
  }
  if (!ok) {
    why = image.message;
    png_image_free(&image);
    png.clear();
    return false;
  }
  png.resize(size);
  return true;
}

}  // namespace

bool encodePng(int width, int height, const std::uint8_t* rgba, std::vector<std::uint8_t>& png,
               std::string& error) {
  std::string why;
  if (encodeRgb(width, height, rgba, png, why)) return true;
  error = why == "empty picture" ? why : "cannot encode the picture: " + why;
  return false;
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error) {
  std::vector<std::uint8_t> png;
  std::string why;
  if (!encodeRgb(width, height, rgba, png, why)) {
    error = why == "empty picture" ? why : "cannot encode '" + path + "': " + why;
    return false;
  }
  return writeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                   error, true);
}

}  // namespace eng
