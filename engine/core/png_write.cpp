// PNG files through libpng's simplified writer, encoded in memory and written in one checked
// piece under a temporary name.
#include "png_write.h"

#include <png.h>

#include <string_view>
#include <vector>

#include "file_write.h"

namespace eng {

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || !rgba) {
    error = "empty picture";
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
  std::vector<std::uint8_t> encoded;
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), width * 3,
                                   nullptr) != 0;
  }
  if (!ok) {
    error = "cannot encode '" + path + "': " + image.message;
    png_image_free(&image);
    return false;
  }
  return writeFile(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), size),
                   error, true);
}

}  // namespace eng
