// Decoded pictures (RGBA, 8 bits a channel) and the process-wide cache that shares them between
// every sprite and screen, so each file is decoded once. A picture's size is known as soon as
// it is asked for (from the PNG header); its pixels are decoded by a few worker threads and
// whoever needs them first waits for them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

namespace detail {
struct PixelSlot;
}

class Texture {
 public:
  // A picture whose pixels are at hand (placeholders, pictures made in memory).
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
          bool placeholder);
  // A picture whose pixels `slot` decodes later; the cache makes these.
  Texture(std::string name, int width, int height, std::shared_ptr<detail::PixelSlot> slot);
  ~Texture();

  const std::string& name() const { return name_; }
  // The picture's size, known at once; a file whose data turns out broken keeps it.
  int width() const { return width_; }
  int height() const { return height_; }
  // width x height x 4: what the decoded pixels take, decoded yet or not.
  std::size_t pixelBytes() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  }
  // True once the pixels are decoded (or known to be broken); never waits.
  bool isReady() const;
  // Rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha; exactly
  // pixelBytes() long. Waits for the decode (or does it) when it has not finished.
  const std::vector<std::uint8_t>& rgba() const;
  // True when the file could not be found or decoded and a checker stands in for it. Waits
  // like rgba() when only decoding can tell.
  bool isPlaceholder() const;
  // Unique for the life of the process; hosts key their GPU copies on it.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<detail::PixelSlot> slot_;
  std::uint64_t id_ = 0;
};

// Decodes PNG bytes; false (and `out` untouched) when they are not a valid PNG.
bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba);
// Reads the size from the start of a PNG (its signature and header chunk, the first 24 bytes)
// without decoding anything; false when they are not a PNG's or the size is out of bounds.
bool readPngSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// Bytes of a PNG that readPngSize needs.
inline constexpr std::size_t kPngHeadBytes = 24;
// Neither side of a picture may exceed this: a corrupt or hostile header must not ask for
// gigabytes.
inline constexpr int kMaxPictureSide = 8192;

class TextureCache {
 public:
  static TextureCache& instance();

  // The picture for an asset file name. A missing file or one that is not a PNG logs one error
  // line naming it (once per name) and yields a visible 64 x 64 placeholder at once; never
  // null. A file whose header is sound is decoded in the background; if its data turns out
  // broken, a checker of the header's size stands in and the error line is logged by
  // advanceFrame() kReportFrames frames after the request, so the log does not depend on the
  // threads' timing.
  std::shared_ptr<const Texture> load(const std::string& file);
  // A picture decoded from PNG bytes held in memory (embedded particle textures), cached under
  // `key`; null when the bytes do not start as a PNG.
  std::shared_ptr<const Texture> loadFromPng(const std::string& key,
                                             const std::vector<std::uint8_t>& png);
  // Asks for every file in `files` at once, in order, so their decoding starts before anything
  // is built from them; the result holds them.
  std::vector<std::shared_ptr<const Texture>> loadAll(const std::vector<std::string>& files);

  // One frame has passed (the stage calls it every step): the requests made kReportFrames
  // frames ago are settled, waiting for their decode if need be, and broken ones reported.
  void advanceFrame();
  static constexpr int kReportFrames = 30;
  // Settles every request now (tests; a host about to stop).
  void settleAll();

  // Drops every picture that nothing but the cache holds.
  void dropUnused();
  // Drops pictures that nothing but the cache holds, least recently asked for first, until the
  // decoded pixels fit the budget. The stage calls it after each screen switch: recent screens'
  // pictures stay warm, so coming back decodes nothing, yet the cache never grows without end.
  void trimToBudget();
  void setBudget(std::size_t pixelBytes) { budget_ = pixelBytes; }
  std::size_t budget() const { return budget_; }
  // The decoded pixels of every picture a tour of the game shows at 768 x 1024 (title, select,
  // the three activities) come to about 58 MiB; this keeps all of them with room to spare, so
  // the usual route never decodes a picture twice. A small device sets less.
  static constexpr std::size_t kDefaultBudget = 96u << 20;
  // Worker threads that decode pictures; 0 decodes each one on the thread that first needs
  // it. The default is one fewer than the cores, from one to three. Threads that cannot be
  // started (a platform without them) leave it at 0.
  void setDecodeThreads(int count);
  int decodeThreads() const;
  // Forgets everything (tests, asset folder changes).
  void clear();
  // Forgets one picture and whether its problem was reported, so that the next load reads the
  // file afresh (a file replaced on disk; fault-injection tests).
  void forget(const std::string& file);
  std::size_t size() const { return entries_.size(); }
  // The names of the pictures held now, sorted (tools and benchmarks look at what is held).
  std::vector<std::string> names() const;
  // Bytes of decoded pixels the cache holds (decoded yet or not), so memory checks can tell the
  // cache filling from memory that is lost.
  std::size_t pixelBytes() const;

  // Time the calling threads spent decoding or waiting for pixels, and pictures decoded in
  // all, since the process started (hosts log the difference frame by frame).
  struct DecodeCounters {
    double waitSeconds = 0;    // on threads that needed pixels: the game's
    double workerSeconds = 0;  // on the worker threads
    std::uint64_t decoded = 0;
  };
  DecodeCounters decodeCounters() const;

  // Called with Texture::id() when a picture leaves the cache, so hosts free their copies.
  void setReleaseObserver(std::function<void(std::uint64_t)> observer);
  // Called with each new picture as it is asked for, so a host can copy it to its GPU ahead of
  // its first draw. The observer must not keep the picture alive (a weak pointer is fine).
  void setLoadObserver(std::function<void(const std::shared_ptr<const Texture>&)> observer);

 private:
  struct Entry {
    std::shared_ptr<const Texture> texture;
    std::uint64_t lastUse = 0;
  };
  struct Report {
    std::uint64_t frame = 0;
    std::shared_ptr<detail::PixelSlot> slot;
    std::string name;
  };
  std::shared_ptr<const Texture> remember(const std::string& key,
                                          std::shared_ptr<const Texture> texture);
  std::shared_ptr<const Texture> placeholderFor(const std::string& file, const char* problem);
  std::shared_ptr<const Texture> decodeLater(const std::string& key, int width, int height,
                                             std::string path, std::vector<std::uint8_t> bytes);
  void release(std::unordered_map<std::string, Entry>::iterator it);
  void settle(const Report& report);

  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t useClock_ = 0;
  std::size_t budget_ = kDefaultBudget;
  std::unordered_map<std::string, bool> reported_;
  std::deque<Report> reports_;
  std::uint64_t frame_ = 0;
  std::function<void(std::uint64_t)> releaseObserver_;
  std::function<void(const std::shared_ptr<const Texture>&)> loadObserver_;
};

}  // namespace eng
