// Decoded pictures (RGBA, 8 bits a channel) and the process-wide cache that shares them between
// every sprite and screen, so each file is decoded once. A picture's size is known as soon as
// it is asked for (from the PNG's header); its pixels are decoded by a few worker threads, and
// whoever needs them first waits for them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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
  // A picture whose pixels `slot` is given later; the cache makes these.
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
  // pixelBytes() long (empty only when there was no memory even for a broken picture's
  // checker). Waits for the decode (or does it) when it has not finished.
  const std::vector<std::uint8_t>& rgba() const;
  // True when the file could not be found or decoded and a checker stands in for it. Waits
  // like rgba() when only the decode can tell.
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

// Caps on a picture read from outside, checked on the file's header before any memory is asked
// for its pixels: 8192 pixels a side and 16 Mi pixels (64 MiB decoded) in all.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 4096u * 4096u;
// Cap on the decoded pixels the cache holds at once, pictures in use included: four pictures at
// the caps above, over four times the whole game's art. A picture that would pass it once
// unused pictures are let go becomes the placeholder, so a folder of pictures at the caps cannot
// take gigabytes.
inline constexpr std::size_t kMaxHeldPictureBytes = 256u << 20;

// Decodes PNG bytes to 8-bit sRGB with straight alpha (16-bit samples are rounded; samples
// without a gamma chunk are taken as sRGB). False, with the outputs untouched and the reason in
// `problem` when given, for bytes that are not a valid PNG, a picture over the caps, or one
// there is no memory for; never throws.
bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string* problem = nullptr);
// What decodePng checks before it decodes: the signature, the chunk layout, the header first
// and within the caps, image data long enough for the pixels. Gives the size without decoding;
// false (outputs untouched, the reason in `problem`) where decodePng would refuse the file
// without trying.
bool checkPng(const std::uint8_t* data, std::size_t size, int& width, int& height,
              std::string* problem = nullptr);
// What can be told from a file's first bytes (its signature and header, `headSize` of them, 33
// are enough) and its size, before the rest is read: false, with the reason, for a file that is
// no PNG, has a header checkPng would refuse, or is larger than its rows and what else a picture
// carries (2 MiB) can make it.
bool checkPngHead(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize,
                  std::string* problem = nullptr);

class TextureCache {
 public:
  static TextureCache& instance();

  // The picture for an asset file name: the first folder's file that passes checkPng and fits
  // within the held cap, its size known at once and its pixels decoded in the background. A
  // missing file, or one that every folder has broken, logs one error line naming it and what was
  // wrong (once per name) and yields a visible 64 x 64 placeholder; a broken file passed over for
  // a later folder's is logged once too. Never null. A file whose data turns out broken only in the
  // decode shows a checker of its header's size, and its line is logged by advanceFrame()
  // kReportFrames frames after the request, so that the log does not depend on the threads' timing.
  std::shared_ptr<const Texture> load(const std::string& file);
  // A picture decoded from PNG bytes held in memory (embedded particle textures), cached under
  // `key`; null when the bytes do not pass checkPng (why in `problem`).
  std::shared_ptr<const Texture> loadFromPng(const std::string& key,
                                             const std::vector<std::uint8_t>& png,
                                             std::string* problem = nullptr);
  // As loadFromPng, but decoded now on the caller's thread: null, with nothing kept or reported,
  // when the bytes do not decode either (why in `problem`), so that the caller can show what it
  // shows for a file it cannot use (the gallery's card for a broken photo).
  std::shared_ptr<const Texture> decodeFromPng(const std::string& key,
                                               const std::vector<std::uint8_t>& png,
                                               std::string* problem = nullptr);
  // Asks for every file in `files` at once, in order, so that their decoding starts before
  // anything is built from them; the result holds them.
  std::vector<std::shared_ptr<const Texture>> loadAll(const std::vector<std::string>& files);
  // Reads the files of `files` on a thread of their own, in order, as load() would (the first
  // folder's file that passes checkPngHead and checkPng, read no further than its first bytes
  // when those refuse it), and keeps the bytes for load(), which then reads nothing on its
  // caller's thread: a screen reads those of the screens it leads to. Decodes and holds
  // nothing; names cached or read already are passed over. The bytes kept and those of the read
  // under way (counted from the file's size before it is read) stay within kMaxReadAheadBytes:
  // a file that would pass it is left for its load to read. Nothing waits for a read under way
  // but the load of that very file. Without threads it does nothing.
  void readAhead(const std::vector<std::string>& files);
  static constexpr std::size_t kMaxReadAheadBytes = 64u << 20;
  // Returns once every file asked for ahead has been read (tests).
  void awaitReadAhead();
  // The bytes read ahead and not yet taken by a load, the read under way's included.
  std::size_t readAheadBytes() const;
  // Off: readAhead() does nothing, so that each file is opened by the screen that shows it
  // (tests that tell the screens' files apart by what they open).
  void setReadAhead(bool on) { readAheadOn_ = on; }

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
  // The cap on decoded pixels held at once, in use or not (kMaxHeldPictureBytes unless a test
  // sets a smaller one).
  void setHeldCap(std::size_t pixelBytes) { heldCap_ = pixelBytes; }
  // Every picture the screens list for their first seconds, each activity's looks and items
  // included, comes to about 90 MiB decoded at 768 x 1024 (docs/performance.md); this keeps
  // them all with room to spare, so the usual route never decodes a picture twice. A small
  // device sets less.
  static constexpr std::size_t kDefaultBudget = 128u << 20;
  // Worker threads that decode pictures; 0 decodes each one on the thread that first needs
  // it. The default is one fewer than the cores, from one to three. Threads that cannot be
  // started (a platform without them) leave fewer.
  void setDecodeThreads(int count);
  int decodeThreads() const;
  // Forgets everything (tests, asset folder changes).
  void clear();
  // Forgets one picture and whether its problem was reported, so that the next load reads the
  // file afresh (a file replaced on disk; fault-injection tests). A report still pending for it
  // is made now.
  void forget(const std::string& file);
  std::size_t size() const { return entries_.size(); }
  // The names of the pictures held now, sorted (tools and benchmarks look at what is held).
  std::vector<std::string> names() const;
  // Bytes of decoded pixels the cache holds (decoded yet or not), so memory checks can tell the
  // cache filling from memory that is lost.
  std::size_t pixelBytes() const;

  // Time the threads that needed pixels spent decoding or waiting for them (the game's, mostly),
  // time the workers spent decoding, and pictures decoded, since the process started; hosts
  // log the difference frame by frame.
  struct DecodeCounters {
    double waitSeconds = 0;
    double workerSeconds = 0;
    std::uint64_t decoded = 0;
  };
  DecodeCounters decodeCounters() const;

  // `observer` is called with Texture::id() when a picture leaves the cache, so each renderer
  // frees its copy. Returns a key for removeReleaseObserver; any number may listen at once
  // (a window and the screenshot renderer, say).
  using ReleaseObserver = std::function<void(std::uint64_t)>;
  std::uint64_t addReleaseObserver(ReleaseObserver observer);
  void removeReleaseObserver(std::uint64_t key);
  // `observer` is called with each new picture as it is asked for, so that a renderer can copy
  // it to its GPU ahead of its first draw; it must not keep the picture alive (a weak pointer
  // does not). Returns a key for removeLoadObserver.
  using LoadObserver = std::function<void(const std::shared_ptr<const Texture>&)>;
  std::uint64_t addLoadObserver(LoadObserver observer);
  void removeLoadObserver(std::uint64_t key);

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
  std::shared_ptr<const Texture> decodeLater(const std::string& key, int width, int height,
                                             std::vector<std::uint8_t> png);
  // loadFromPng, or decodeFromPng when `now`.
  std::shared_ptr<const Texture> fromPng(const std::string& key,
                                         const std::vector<std::uint8_t>& png, std::string* problem,
                                         bool now);
  void release(std::unordered_map<std::string, Entry>::iterator it);
  void notifyRelease(std::uint64_t id);
  void settle(const Report& report);
  // Drops unused pictures, least recently asked for first, until the decoded pixels are at most
  // `bytes`; returns what is held then.
  std::size_t trimTo(std::size_t bytes);
  // Whether a picture of this size fits within the held cap, letting unused pictures go for it;
  // `why` says why not.
  bool makeRoomFor(int width, int height, std::string& why);

  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t useClock_ = 0;
  std::size_t budget_ = kDefaultBudget;
  std::size_t heldCap_ = kMaxHeldPictureBytes;
  std::unordered_map<std::string, bool> reported_;
  std::deque<Report> reports_;
  std::uint64_t frame_ = 0;
  // While loadAll() asks: the slots to hand to the decoder together at its end.
  bool batching_ = false;
  bool readAheadOn_ = true;
  std::vector<std::shared_ptr<detail::PixelSlot>> batch_;

  std::vector<std::pair<std::uint64_t, ReleaseObserver>> releaseObservers_;
  std::vector<std::pair<std::uint64_t, LoadObserver>> loadObservers_;
  std::uint64_t lastObserverKey_ = 0;
};

}  // namespace eng
