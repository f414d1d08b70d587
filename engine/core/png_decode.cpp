// PNG decoding into straight-alpha RGBA rows, top to bottom, through libpng: the file's chunk
// layout and header are checked against the picture caps before libpng or any pixel memory is
// involved, and that check alone gives a picture's size without decoding it.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "texture.h"

namespace eng {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
// Deflate cannot pack more than about 1032 bytes into one (a 258-byte match in one bit and a
// half); image data shorter than its pixels over this cannot hold them.
constexpr std::uint64_t kMostDeflateRatio = 1032;
// Ancillary chunks libpng keeps in memory (text, profiles, palettes of suggestions) are
// refused above this.
constexpr png_alloc_size_t kMostChunkBytes = 1u << 20;

std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::string chunkName(const std::uint8_t* type) {
  std::string name;
  for (int i = 0; i < 4; ++i)
    name += (type[i] >= 'A' && type[i] <= 'z') ? static_cast<char>(type[i]) : '?';
  return name;
}

struct Header {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
};

// Walks the chunks without decoding anything: every chunk must fit in the bytes that remain
// (libpng would otherwise ask for a claimed length before finding the file short), the header
// must come first and name a picture within the caps, and the image data must be long enough
// to hold that many pixels at the best ratio deflate can reach.
bool checkLayout(const std::uint8_t* data, std::size_t size, Header& header, std::string& why) {
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    why = "not a PNG file";
    return false;
  }
  std::size_t at = 8;
  std::uint64_t imageBytes = 0;
  bool first = true;
  while (true) {
    if (size - at < 12) {
      why = "the file is cut short";
      return false;
    }
    std::uint32_t length = bigEndian32(data + at);
    const std::uint8_t* type = data + at + 4;
    if (length > size - at - 12) {
      why = "chunk " + chunkName(type) + " claims " + std::to_string(length) + " bytes, " +
            std::to_string(size - at - 12) + " remain";
      return false;
    }
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
        why = "the header chunk is missing";
        return false;
      }
      header.width = bigEndian32(type + 4);
      header.height = bigEndian32(type + 8);
      header.bitDepth = type[12];
      header.colorType = type[13];
      if (header.width == 0 || header.height == 0) {
        why = "it has no pixels (" + std::to_string(header.width) + " x " +
              std::to_string(header.height) + ")";
        return false;
      }
      if (header.width > static_cast<std::uint32_t>(kMaxPictureSide) ||
          header.height > static_cast<std::uint32_t>(kMaxPictureSide) ||
          std::uint64_t{header.width} * header.height > kMaxPicturePixels) {
        why = std::to_string(header.width) + " x " + std::to_string(header.height) +
              " is over the cap of " + std::to_string(kMaxPictureSide) + " a side and " +
              std::to_string(kMaxPicturePixels) + " pixels";
        return false;
      }
      first = false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      imageBytes += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + std::size_t{length};
  }
  int channels = header.colorType == 2   ? 3
                 : header.colorType == 4 ? 2
                 : header.colorType == 6 ? 4
                                         : 1;
  std::uint64_t pixelBits = std::uint64_t{header.width} * header.height * channels *
                            static_cast<std::uint64_t>(header.bitDepth);
  if (imageBytes * kMostDeflateRatio < pixelBits / 8) {
    why = std::to_string(imageBytes) + " bytes of image data cannot hold " +
          std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
    return false;
  }
  return true;
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  char message[160];
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->at) png_error(png, "the file is cut short");
  std::memcpy(out, reader->data + reader->at, count);
  reader->at += count;
}

void onError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The libpng part, kept free of objects with destructors: an error jumps straight out of it.
// `rows` point at the header's height rows of width * 4 bytes.
bool decodeRows(Reader& reader, const Header& header, png_bytep* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
  if (!png) {
    std::snprintf(reader.message, sizeof reader.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(reader.message, sizeof reader.message, "out of memory");
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readBytes);
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxPictureSide),
                      static_cast<png_uint_32>(kMaxPictureSide));
  png_set_chunk_malloc_max(png, kMostChunkBytes);
  // Nothing but the pixels, their palette, transparency and gamma matters to a sprite.
  static const png_byte ignored[] =
      "bKGD\0cHRM\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0"
      "sCAL\0sPLT\0sTER\0tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ignored,
                              static_cast<int>(sizeof ignored / 5));
  png_read_info(png, info);
  if (png_get_image_width(png, info) != header.width ||
      png_get_image_height(png, info) != header.height)
    png_error(png, "the header changed");

  int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palettes, gray below 8 bits, transparency chunks
  png_set_scale_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Samples without a gamma chunk are sRGB, as art tools mean them, whatever their depth; a
  // file that states its gamma is brought to sRGB.
  double fileGamma = 0;
  if (!png_get_gAMA(png, info, &fileGamma) || !(fileGamma > 0)) fileGamma = 1 / 2.2;
  png_set_gamma(png, 2.2, fileGamma);
  // Interlaced pictures through the classic path: Debian's libpng 1.6.39 mixes up every second
  // row of interlaced 16-bit pictures in the simplified one.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{header.width} * 4)
    png_error(png, "unexpected row layout");

  png_read_image(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool checkPng(const std::uint8_t* data, std::size_t size, int& width, int& height,
              std::string* problem) {
  std::string why;
  Header header;
  if (!checkLayout(data, size, header, why)) {
    if (problem) *problem = why;
    return false;
  }
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}

bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string* problem) {
  std::string why;
  Header header;
  if (!checkLayout(data, size, header, why)) {
    if (problem) *problem = why;
    return false;
  }
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  try {
    pixels.resize(std::size_t{header.width} * header.height * 4);
    rows.resize(header.height);
  } catch (const std::bad_alloc&) {
    if (problem)
      *problem = "not enough memory for " + std::to_string(header.width) + " x " +
                 std::to_string(header.height) + " pixels";
    return false;
  }
  for (std::uint32_t y = 0; y < header.height; ++y)
    rows[y] = pixels.data() + std::size_t{y} * header.width * 4;
  Reader reader{data, size, 0, {}};
  if (!decodeRows(reader, header, rows.data())) {
    if (problem) *problem = reader.message[0] ? reader.message : "it cannot be decoded";
    return false;
  }
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  rgba = std::move(pixels);
  return true;
}

}  // namespace eng
