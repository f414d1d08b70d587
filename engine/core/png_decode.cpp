// PNG decoding into straight-alpha RGBA rows, top to bottom, through libpng: the file's chunk
// layout and header are checked against the picture caps before libpng or any pixel memory is
// involved, and that check alone gives a picture's size without decoding it.
#include <png.h>
#include <zlib.h>

#include <array>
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
// Each chunk costs a check and a checksum whatever it holds; a writer puts a picture at the caps
// in a few thousand.
constexpr std::uint32_t kMostChunks = 100000;
// Packed image data that goes on unpacking past the rows it must hold is damaged, and libpng
// unpacks every byte of it before it says so; a stream is followed this far past the rows.
constexpr std::uint64_t kMostExtraRowBytesFactor = 1;
// Besides its rows (stored unpacked at worst, whose block framing is a few bytes in 64 KB) a
// picture file carries chunk framing, a colour profile, some text: this much in all. Bytes past
// that are no part of the picture, and every one of them would be read and held until decoded.
constexpr std::uint64_t kMostBytesBesidesRows = 2u << 20;
// The signature and the header chunk, which say how large the file may be.
constexpr std::size_t kHeadBytes = 8 + 8 + 13 + 4;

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
  int bitDepth = 0, colorType = 0, interlace = 0;
};

bool validDepth(int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
      return bitDepth == 8 || bitDepth == 16;
    default:
      return false;
  }
}

int channelsOf(int colorType) {
  return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// The bytes the packed stream unpacks to: each row of each pass behind its filter byte.
std::uint64_t filteredBytes(const Header& h) {
  const std::uint64_t bitsPerPixel =
      static_cast<std::uint64_t>(channelsOf(h.colorType)) * static_cast<std::uint64_t>(h.bitDepth);
  auto rows = [&](std::uint64_t width, std::uint64_t height) {
    return width == 0 || height == 0 ? 0 : height * ((width * bitsPerPixel + 7) / 8 + 1);
  };
  if (h.interlace == 0) return rows(h.width, h.height);
  // Adam7: each pass starts at (x0, y0) and takes every step-th pixel.
  constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
  constexpr int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    std::uint64_t w = h.width > static_cast<std::uint32_t>(x0[pass])
                          ? (h.width - x0[pass] + dx[pass] - 1) / dx[pass]
                          : 0;
    std::uint64_t r = h.height > static_cast<std::uint32_t>(y0[pass])
                          ? (h.height - y0[pass] + dy[pass] - 1) / dy[pass]
                          : 0;
    total += rows(w, r);
  }
  return total;
}

// Unpacks the image data as the chunks are walked, into a small scratch buffer and counting
// only: the stream must yield every row, and must end (or break) soon after them.
class PackedRows {
 public:
  explicit PackedRows(std::uint64_t rowBytes) : rowBytes_(rowBytes) {
    open_ = inflateInit2(&z_, 15) == Z_OK;
  }
  ~PackedRows() {
    if (open_) inflateEnd(&z_);
  }
  PackedRows(const PackedRows&) = delete;
  PackedRows& operator=(const PackedRows&) = delete;

  // False, with the reason, as soon as the data is known to be unusable.
  bool feed(const std::uint8_t* data, std::uint32_t length, std::string& why) {
    if (!open_) {
      why = "out of memory";
      return false;
    }
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = length;
    while (!ended_ && z_.avail_in > 0) {
      z_.next_out = scratch_.data();
      z_.avail_out = static_cast<uInt>(scratch_.size());
      const int rc = inflate(&z_, Z_NO_FLUSH);
      produced_ += scratch_.size() - z_.avail_out;
      if (produced_ > rowBytes_ * (1 + kMostExtraRowBytesFactor)) {
        why = "its image data unpacks to more than twice its " + std::to_string(rowBytes_) +
              " bytes of rows";
        return false;
      }
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc == Z_BUF_ERROR) {
        break;  // no progress: the next chunk's bytes are needed
      } else if (rc != Z_OK) {
        // Past the rows a broken end is only a warning to libpng; before them, the end.
        if (produced_ < rowBytes_) {
          why = std::string("its image data is damaged") +
                (z_.msg ? std::string(" (") + z_.msg + ")" : "");
          return false;
        }
        ended_ = true;
      }
    }
    return true;
  }
  bool complete(std::string& why) const {
    if (produced_ >= rowBytes_) return true;
    why = "its image data unpacks to " + std::to_string(produced_) + " of its " +
          std::to_string(rowBytes_) + " bytes of rows";
    return false;
  }

 private:
  z_stream z_{};
  bool open_ = false;
  bool ended_ = false;
  std::uint64_t rowBytes_;
  std::uint64_t produced_ = 0;
  std::array<std::uint8_t, 32768> scratch_;
};

// The header chunk, `type` pointing at its type: present, within the caps, valid, and a file
// of `fileSize` bytes no larger than its rows and what else a picture may carry.
bool readHeader(const std::uint8_t* type, std::uint32_t length, std::uint64_t fileSize,
                Header& header, std::string& why) {
  if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
    why = "the header chunk is missing";
    return false;
  }
  header.width = bigEndian32(type + 4);
  header.height = bigEndian32(type + 8);
  header.bitDepth = type[12];
  header.colorType = type[13];
  header.interlace = type[16];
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
  if (!validDepth(header.colorType, header.bitDepth) || header.interlace > 1 || type[14] != 0 ||
      type[15] != 0) {
    why = "its header is invalid (colour type " + std::to_string(header.colorType) +
          ", bit depth " + std::to_string(header.bitDepth) + ", methods " +
          std::to_string(type[14]) + " " + std::to_string(type[15]) + " " +
          std::to_string(header.interlace) + ")";
    return false;
  }
  const std::uint64_t most = filteredBytes(header) + kMostBytesBesidesRows;
  if (fileSize > most) {
    why = "the file is " + std::to_string(fileSize) + " bytes, more than its " +
          std::to_string(header.width) + " x " + std::to_string(header.height) +
          " pixels can take (" + std::to_string(most) + ")";
    return false;
  }
  return true;
}

// Walks the chunks without unpacking anything: every chunk must fit in the bytes that remain
// (libpng would otherwise ask for a claimed length before finding the file short), the header
// must come first and name a valid picture within the caps, and the image data must be long
// enough to hold that many pixels at the best ratio deflate can reach.
bool checkLayout(const std::uint8_t* data, std::size_t size, Header& header, std::string& why) {
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) {
    why = "not a PNG file";
    return false;
  }
  std::size_t at = 8;
  std::uint64_t imageBytes = 0;
  std::uint32_t chunks = 0;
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
    if (++chunks > kMostChunks) {
      why = "it has more than " + std::to_string(kMostChunks) + " chunks";
      return false;
    }
    if (chunks == 1) {
      if (!readHeader(type, length, size, header, why)) return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      imageBytes += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + std::size_t{length};
  }
  std::uint64_t pixelBits = std::uint64_t{header.width} * header.height *
                            static_cast<std::uint64_t>(channelsOf(header.colorType)) *
                            static_cast<std::uint64_t>(header.bitDepth);
  if (imageBytes * kMostDeflateRatio < pixelBits / 8) {
    why = std::to_string(imageBytes) + " bytes of image data cannot hold " +
          std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels";
    return false;
  }
  return true;
}

// Unpacks the image data of a file whose layout holds, counting only: it must yield every row
// and stop soon after them. This costs most of a decode, so it runs where the decode does, not
// when a picture is first asked for.
bool checkRows(const std::uint8_t* data, const Header& header, std::string& why) {
  PackedRows rows(filteredBytes(header));
  for (std::size_t at = 8; std::memcmp(data + at + 4, "IEND", 4) != 0;) {
    std::uint32_t length = bigEndian32(data + at);
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0 && !rows.feed(data + at + 8, length, why))
      return false;
    at += 12 + std::size_t{length};
  }
  return rows.complete(why);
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

bool checkPngHead(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize,
                  std::string* problem) {
  std::string why;
  bool ok = true;
  if (fileSize < 8 || headSize < 8 || std::memcmp(head, kSignature, 8) != 0) {
    why = "not a PNG file";
    ok = false;
  } else if (headSize >= kHeadBytes) {
    Header header;
    ok = readHeader(head + 12, bigEndian32(head + 8), fileSize, header, why);
  }
  if (!ok && problem) *problem = why;
  return ok;
}

bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string* problem) {
  std::string why;
  Header header;
  if (!checkLayout(data, size, header, why) || !checkRows(data, header, why)) {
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
