// Decoded pictures (RGBA, 8 bits a channel) and the process-wide cache that shares them between
// every sprite and screen, so each file is decoded once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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

// Decodes PNG bytes; false (and `out` untouched) when they are not a valid PNG.
bool decodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint8_t>& rgba);

class TextureCache {
 public:
  static TextureCache& instance();

  // The picture for an asset file name. A missing or broken file logs one error line naming it
  // (once per name) and yields a visible 64 x 64 placeholder; never null.
  std::shared_ptr<const Texture> load(const std::string& file);
  // A picture decoded from PNG bytes held in memory (embedded particle textures), cached under
  // `key`; null when the bytes are not a PNG.
  std::shared_ptr<const Texture> loadFromPng(const std::string& key,
                                             const std::vector<std::uint8_t>& png);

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

  // Called with Texture::id() when a picture leaves the cache, so hosts free their copies.
  void setReleaseObserver(std::function<void(std::uint64_t)> observer);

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
  std::function<void(std::uint64_t)> releaseObserver_;
};

}  // namespace eng
