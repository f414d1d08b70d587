// Textures and the process-wide texture cache, with a visible placeholder for pictures that
// cannot be loaded.
#include "texture.h"

#include <algorithm>
#include <iterator>

#include "assets.h"
#include "log.h"

namespace eng {

namespace {

std::uint64_t nextTextureId = 0;

constexpr int kPlaceholderSide = 64;
constexpr int kPlaceholderCell = 8;

// A magenta and white checker: impossible to mistake for art.
const std::vector<std::uint8_t>& placeholderPixels() {
  static const std::vector<std::uint8_t> pixels = [] {
    std::vector<std::uint8_t> p(kPlaceholderSide * kPlaceholderSide * 4);
    for (int y = 0; y < kPlaceholderSide; ++y) {
      for (int x = 0; x < kPlaceholderSide; ++x) {
        bool magenta = ((x / kPlaceholderCell) + (y / kPlaceholderCell)) % 2 == 0;
        std::uint8_t* px = &p[static_cast<std::size_t>((y * kPlaceholderSide + x) * 4)];
        px[0] = 255;
        px[1] = magenta ? 0 : 255;
        px[2] = 255;
        px[3] = 255;
      }
    }
    return p;
  }();
  return pixels;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                 bool placeholder)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      rgba_(std::move(rgba)),
      placeholder_(placeholder),
      id_(++nextTextureId) {}

TextureCache& TextureCache::instance() {
  // Never destroyed, so that nodes released at exit may still let go of their pictures.
  static TextureCache* cache = new TextureCache();
  return *cache;
}

std::shared_ptr<const Texture> TextureCache::remember(const std::string& key,
                                                      std::shared_ptr<const Texture> texture) {
  entries_.emplace(key, Entry{texture, ++useClock_});
  return texture;
}

void TextureCache::release(std::unordered_map<std::string, Entry>::iterator it) {
  std::uint64_t id = it->second.texture->id();
  entries_.erase(it);
  notifyRelease(id);
}

std::shared_ptr<const Texture> TextureCache::load(const std::string& file) {
  if (auto it = entries_.find(file); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }

  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<std::string> passedOver;
  bool decoded = assets::readEach(
      file,
      [&](std::vector<std::uint8_t>& bytes, std::string& why) {
        return decodePng(bytes.data(), bytes.size(), width, height, rgba, &why);
      },
      passedOver);
  // Whatever was wrong is said once for each name, however often the picture is asked for.
  bool report = !(decoded && passedOver.empty()) && !reported_[file];
  if (report) reported_[file] = true;
  std::shared_ptr<const Texture> texture;
  if (decoded) {
    if (report && !passedOver.empty()) {
      logWrite(LogPriority::Warn, kEngineLogTag, "picture \"%s\" passed over (%s)", file.c_str(),
               assets::describeProblems(passedOver).c_str());
    }
    texture = std::make_shared<Texture>(file, width, height, std::move(rgba), false);
  } else {
    if (report) {
      if (!assets::isSafeName(file)) {
        logWrite(LogPriority::Error, kEngineLogTag,
                 "refused picture name \"%s\", showing a placeholder", file.c_str());
      } else if (passedOver.empty()) {
        logWrite(LogPriority::Error, kEngineLogTag, "missing picture \"%s\", showing a placeholder",
                 file.c_str());
      } else {
        logWrite(LogPriority::Error, kEngineLogTag,
                 "unreadable picture \"%s\" (%s), showing a placeholder", file.c_str(),
                 assets::describeProblems(passedOver).c_str());
      }
    }
    texture = std::make_shared<Texture>(file, kPlaceholderSide, kPlaceholderSide,
                                        placeholderPixels(), true);
  }
  return remember(file, std::move(texture));
}

std::shared_ptr<const Texture> TextureCache::loadFromPng(const std::string& key,
                                                         const std::vector<std::uint8_t>& png,
                                                         std::string* problem) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  if (!decodePng(png.data(), png.size(), width, height, rgba, problem)) return nullptr;
  return remember(key, std::make_shared<const Texture>(key, width, height, std::move(rgba), false));
}

void TextureCache::dropUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (it->second.texture.use_count() == 1) release(it);
    it = next;
  }
}

void TextureCache::trimToBudget() {
  std::size_t held = pixelBytes();
  if (held <= budget_) return;
  // Oldest first; the order is by use, so it does not depend on the hash map's.
  std::vector<std::pair<std::uint64_t, std::string>> unused;
  for (const auto& [name, entry] : entries_)
    if (entry.texture.use_count() == 1) unused.emplace_back(entry.lastUse, name);
  std::sort(unused.begin(), unused.end());
  for (const auto& [lastUse, name] : unused) {
    if (held <= budget_) break;
    auto it = entries_.find(name);
    held -= it->second.texture->rgba().size();
    release(it);
  }
}

std::size_t TextureCache::pixelBytes() const {
  std::size_t total = 0;
  for (const auto& [name, entry] : entries_)
    total += entry.texture->rgba().size();
  return total;
}

std::vector<std::string> TextureCache::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_)
    out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

void TextureCache::clear() {
  for (const auto& [name, entry] : entries_)
    notifyRelease(entry.texture->id());
  entries_.clear();
  reported_.clear();
}

void TextureCache::forget(const std::string& file) {
  if (auto it = entries_.find(file); it != entries_.end()) {
    std::uint64_t id = it->second.texture->id();
    // A sprite may still show it; then its host copy must stay until clear().
    bool unused = it->second.texture.use_count() == 1;
    entries_.erase(it);
    if (unused) notifyRelease(id);
  }
  reported_.erase(file);
}

std::uint64_t TextureCache::addReleaseObserver(ReleaseObserver observer) {
  releaseObservers_.emplace_back(++lastObserverKey_, std::move(observer));
  return lastObserverKey_;
}

void TextureCache::removeReleaseObserver(std::uint64_t key) {
  std::erase_if(releaseObservers_, [key](const auto& entry) { return entry.first == key; });
}

void TextureCache::notifyRelease(std::uint64_t id) {
  for (const auto& [key, observer] : releaseObservers_)
    observer(id);
}

}  // namespace eng
