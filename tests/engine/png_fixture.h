// Small PNG files made by the tests themselves: every colour type, bit depth and interlacing
// through libpng's writer from samples the test chooses, and hand-built chunk layouts that no
// writer would make. The expected pixels follow from the samples, not from any reader.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pngtest {

struct Spec {
  int width = 1, height = 1;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGBA;
  bool interlaced = false;
  double gamma = 0;  // 0: no gamma chunk
  std::vector<png_color> palette;
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette picture
  bool grayKey = false;                    // tRNS of a gray picture: the key `key`
  unsigned key = 0;
};

inline Spec spec(int width, int height, int bitDepth, int colorType, bool interlaced = false,
                 double gamma = 0) {
  Spec s;
  s.width = width;
  s.height = height;
  s.bitDepth = bitDepth;
  s.colorType = colorType;
  s.interlaced = interlaced;
  s.gamma = gamma;
  return s;
}

// Writes `spec` with samples[y][x * channels + c] (whole values of the bit depth, or palette
// indices) and returns the file's bytes.
inline std::vector<std::uint8_t> write(const Spec& spec,
                                       const std::vector<std::vector<unsigned>>& samples) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
               static_cast<png_uint_32>(spec.height), spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlpha.empty()) {
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                 nullptr);
  }
  if (spec.grayKey) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(spec.key);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  if (spec.gamma > 0) png_set_gAMA(png, info, spec.gamma);
  png_write_info(png, info);

  int channels = spec.colorType == PNG_COLOR_TYPE_RGB          ? 3
                 : spec.colorType == PNG_COLOR_TYPE_RGBA       ? 4
                 : spec.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                               : 1;
  std::size_t rowBits = static_cast<std::size_t>(spec.width) * channels * spec.bitDepth;
  std::vector<std::vector<std::uint8_t>> rows(spec.height,
                                              std::vector<std::uint8_t>((rowBits + 7) / 8));
  for (int y = 0; y < spec.height; ++y) {
    std::size_t bit = 0;
    for (unsigned v : samples[y]) {
      // Big-endian samples, packed from the high bits for depths below eight.
      for (int b = spec.bitDepth - 1; b >= 0; --b, ++bit)
        if ((v >> b) & 1) rows[y][bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one chunk; `claimed` replaces the true length in the length field when given.
inline void chunk(std::vector<std::uint8_t>& out, const char* type,
                  const std::vector<std::uint8_t>& data, long long claimed = -1) {
  putBigEndian(out, static_cast<std::uint32_t>(claimed >= 0 ? claimed
                                                            : static_cast<long long>(data.size())));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, static_cast<std::uint32_t>(
                        crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

inline std::vector<std::uint8_t> signature() {
  return {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
}

inline std::vector<std::uint8_t> header(std::uint32_t width, std::uint32_t height, int bitDepth = 8,
                                        int colorType = PNG_COLOR_TYPE_RGBA) {
  std::vector<std::uint8_t> data;
  putBigEndian(data, width);
  putBigEndian(data, height);
  data.insert(data.end(),
              {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
  return data;
}

// A file whose header claims width x height and whose image data is `idat` bytes of packed
// zeros (deflate of a run of zero rows, cut or padded to size), then IEND.
inline std::vector<std::uint8_t> claiming(std::uint32_t width, std::uint32_t height,
                                          std::size_t idatBytes) {
  std::vector<std::uint8_t> out = signature();
  chunk(out, "IHDR", header(width, height));
  std::vector<std::uint8_t> zeros(idatBytes * 4, 0);
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(zeros.size())));
  uLongf size = static_cast<uLongf>(packed.size());
  compress(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()));
  packed.resize(idatBytes);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace pngtest
