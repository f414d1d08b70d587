// Decoded pictures (RGBA, 8 bits a channel) and the process-wide cache that shares them between
// every sprite and screen, so each file is decoded once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
          bool placeholder);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha.
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // True when the file could not be found or decoded and this stands in for it.
  bool isPlaceholder() const { return placeholder_; }
  // Unique for the life of the process; hosts key their GPU copies on it.
  std::uint64_t id() const { return id_; }

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgba_;
  bool placeholder_ = false;
  std::uint64_t id_ = 0;
};

// Caps on a picture read from outside, checked on the file's header before any memory is asked
// for its pixels: 8192 pixels a side and 16 Mi pixels (64 MiB decoded) in all.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 4096u * 4096u;

// Decodes PNG bytes to 8-bit sRGB with straight alpha (16-bit samples are rounded; samples
// without a gamma chunk are taken as sRGB). False, with the outputs untouched and the reason in
// `problem` when given, for bytes that are not a valid PNG, a picture over the caps, or one
// there is no memory for; never throws.
bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba, std::string* problem = nullptr);

class TextureCache {
 public:
  static TextureCache& instance();

  // The picture for an asset file name: the first folder's file that decodes. A missing or
  // broken file logs one error line naming it and what was wrong (once per name) and yields a
  // visible 64 x 64 placeholder; never null. A broken file passed over for a later folder's is
  // logged once too.
  std::shared_ptr<const Texture> load(const std::string& file);
  // A picture decoded from PNG bytes held in memory (embedded particle textures), cached under
  // `key`; null when the bytes are not a PNG that can be decoded (why in `problem`).
  std::shared_ptr<const Texture> loadFromPng(const std::string& key,
                                             const std::vector<std::uint8_t>& png,
                                             std::string* problem = nullptr);

  // Drops every picture that nothing but the cache holds.
  void dropUnused();
  // Drops pictures that nothing but the cache holds, least recently asked for first, until the
  // decoded pixels fit the budget. The stage calls it after each screen switch: recent screens'
  // pictures stay warm, so coming back decodes nothing, yet the cache never grows without end.
  void trimToBudget();
  void setBudget(std::size_t pixelBytes) { budget_ = pixelBytes; }
  std::size_t budget() const { return budget_; }
  // Forgets everything (tests, asset folder changes).
  void clear();
  // Forgets one picture and whether its problem was reported, so that the next load reads the
  // file afresh (a file replaced on disk; fault-injection tests).
  void forget(const std::string& file);
  std::size_t size() const { return entries_.size(); }
  // The names of the pictures held now, sorted (tools and benchmarks look at what is held).
  std::vector<std::string> names() const;
  // Bytes of decoded pixels the cache holds, so memory checks can tell the cache filling from
  // memory that is lost.
  std::size_t pixelBytes() const;

  // `observer` is called with Texture::id() when a picture leaves the cache, so each renderer
  // frees its copy. Returns a key for removeReleaseObserver; any number may listen at once
  // (a window and the screenshot renderer, say).
  using ReleaseObserver = std::function<void(std::uint64_t)>;
  std::uint64_t addReleaseObserver(ReleaseObserver observer);
  void removeReleaseObserver(std::uint64_t key);

 private:
  struct Entry {
    std::shared_ptr<const Texture> texture;
    std::uint64_t lastUse = 0;
  };
  std::shared_ptr<const Texture> remember(const std::string& key,
                                          std::shared_ptr<const Texture> texture);
  void release(std::unordered_map<std::string, Entry>::iterator it);

  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t useClock_ = 0;
  // Well under the whole game's pictures, above the largest screen's.
  std::size_t budget_ = 40u << 20;
  std::unordered_map<std::string, bool> reported_;
  void notifyRelease(std::uint64_t id);

  std::vector<std::pair<std::uint64_t, ReleaseObserver>> releaseObservers_;
  std::uint64_t lastObserverKey_ = 0;
};

}  // namespace eng
