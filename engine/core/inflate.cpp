// Bounded gzip / zlib unpacking on top of zlib.
#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace eng {

namespace {

// Owns the zlib state so every return path releases it.
struct InflateStream {
  z_stream z{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};

}  // namespace

bool inflateLimited(const std::uint8_t* data, std::size_t size, std::size_t limit,
                    std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  if (size == 0) {
    error = "no compressed data";
    return false;
  }
  if (size > std::numeric_limits<uInt>::max()) {
    error = "compressed data too large";
    return false;
  }
  InflateStream s;
  // 15 + 32: the largest window, with gzip and zlib headers both recognised.
  if (inflateInit2(&s.z, 15 + 32) != Z_OK) {
    error = "cannot start unpacking";
    return false;
  }
  s.open = true;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = static_cast<uInt>(size);

  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t produced = 0;
  for (;;) {
    // One byte beyond the limit is room enough to tell "fits exactly" from "too big".
    std::size_t room = std::min(kChunk, limit + 1 - produced);
    out.resize(produced + room);
    s.z.next_out = out.data() + produced;
    s.z.avail_out = static_cast<uInt>(room);
    int rc = inflate(&s.z, Z_NO_FLUSH);
    produced += room - s.z.avail_out;
    out.resize(produced);
    if (produced > limit) {
      error = "unpacks to more than " + std::to_string(limit / (1024 * 1024)) + " MiB";
      out.clear();
      return false;
    }
    if (rc == Z_STREAM_END) return true;
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && s.z.avail_in == 0) {
      error = "compressed data is cut short";
    } else {
      error = std::string("compressed data is damaged") +
              (s.z.msg ? std::string(" (") + s.z.msg + ")" : std::string());
    }
    out.clear();
    return false;
  }
}

}  // namespace eng
