// Textures and the process-wide texture cache: sizes from the PNG header at once, pixels from
// the decoder's workers, a visible placeholder for pictures that cannot be loaded.
#include "texture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "assets.h"
#include "log.h"
#include "picture_decoder.h"

namespace eng {

namespace {

std::uint64_t nextTextureId = 0;

constexpr int kPlaceholderSide = 64;

std::shared_ptr<detail::PixelSlot> readySlot(std::vector<std::uint8_t> rgba, bool broken) {
  auto slot = std::make_shared<detail::PixelSlot>();
  slot->rgba = std::move(rgba);
  slot->broken = broken;
  slot->state = detail::PixelSlot::State::Done;
  slot->ready.store(true);
  return slot;
}

const std::vector<std::uint8_t>& placeholderPixels() {
  static const std::vector<std::uint8_t> pixels =
      detail::checkerPixels(kPlaceholderSide, kPlaceholderSide);
  return pixels;
}

// The first bytes of a file, enough for its PNG header; false when it cannot be read.
bool readHead(const std::string& path, std::uint8_t (&head)[kPngHeadBytes], std::size_t& got) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return true;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                 bool placeholder)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      slot_(readySlot(std::move(rgba), placeholder)),
      id_(++nextTextureId) {}

Texture::Texture(std::string name, int width, int height, std::shared_ptr<detail::PixelSlot> slot)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      slot_(std::move(slot)),
      id_(++nextTextureId) {}

Texture::~Texture() = default;

bool Texture::isReady() const {
  return slot_->ready.load(std::memory_order_acquire);
}

const std::vector<std::uint8_t>& Texture::rgba() const {
  detail::PictureDecoder::instance().await(*slot_);
  return slot_->rgba;
}

bool Texture::isPlaceholder() const {
  detail::PictureDecoder::instance().await(*slot_);
  return slot_->broken;
}

TextureCache& TextureCache::instance() {
  // Never destroyed, so that nodes released at exit may still let go of their pictures.
  static TextureCache* cache = new TextureCache();
  return *cache;
}

std::shared_ptr<const Texture> TextureCache::remember(const std::string& key,
                                                      std::shared_ptr<const Texture> texture) {
  entries_.emplace(key, Entry{texture, ++useClock_});
  if (loadObserver_) loadObserver_(texture);
  return texture;
}

void TextureCache::release(std::unordered_map<std::string, Entry>::iterator it) {
  std::uint64_t id = it->second.texture->id();
  entries_.erase(it);
  if (releaseObserver_) releaseObserver_(id);
}

std::shared_ptr<const Texture> TextureCache::placeholderFor(const std::string& file,
                                                            const char* problem) {
  if (!reported_[file]) {
    reported_[file] = true;
    logWrite(LogPriority::Error, kEngineLogTag, "%s \"%s\", showing a placeholder", problem,
             file.c_str());
  }
  return remember(file, std::make_shared<Texture>(file, kPlaceholderSide, kPlaceholderSide,
                                                  placeholderPixels(), true));
}

std::shared_ptr<const Texture> TextureCache::decodeLater(const std::string& key, int width,
                                                         int height, std::string path,
                                                         std::vector<std::uint8_t> bytes) {
  auto slot = std::make_shared<detail::PixelSlot>();
  slot->path = std::move(path);
  slot->png = std::move(bytes);
  slot->width = width;
  slot->height = height;
  reports_.push_back({frame_, slot, key});
  detail::PictureDecoder::instance().submit(slot);
  return remember(key, std::make_shared<Texture>(key, width, height, std::move(slot)));
}

std::shared_ptr<const Texture> TextureCache::load(const std::string& file) {
  if (auto it = entries_.find(file); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }
  std::optional<std::string> path = assets::resolve(file);
  if (!path) {
    return placeholderFor(file,
                          assets::isSafeName(file) ? "missing picture" : "refused picture name");
  }
  std::uint8_t head[kPngHeadBytes];
  std::size_t got = 0;
  int width = 0, height = 0;
  if (!readHead(*path, head, got)) return placeholderFor(file, "missing picture");
  if (!readPngSize(head, got, width, height)) return placeholderFor(file, "unreadable picture");
  return decodeLater(file, width, height, std::move(*path), {});
}

std::shared_ptr<const Texture> TextureCache::loadFromPng(const std::string& key,
                                                         const std::vector<std::uint8_t>& png) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }
  int width = 0, height = 0;
  if (!readPngSize(png.data(), png.size(), width, height)) return nullptr;
  return decodeLater(key, width, height, {}, png);
}

std::vector<std::shared_ptr<const Texture>> TextureCache::loadAll(
    const std::vector<std::string>& files) {
  std::vector<std::shared_ptr<const Texture>> held;
  held.reserve(files.size());
  for (const std::string& f : files)
    held.push_back(load(f));
  return held;
}

void TextureCache::settle(const Report& report) {
  detail::PictureDecoder::instance().await(*report.slot);
  if (!report.slot->broken || reported_[report.name]) return;
  reported_[report.name] = true;
  logWrite(LogPriority::Error, kEngineLogTag, "unreadable picture \"%s\", showing a placeholder",
           report.name.c_str());
}

void TextureCache::advanceFrame() {
  ++frame_;
  while (!reports_.empty() && reports_.front().frame + kReportFrames <= frame_) {
    Report report = std::move(reports_.front());
    reports_.pop_front();
    settle(report);
  }
}

void TextureCache::settleAll() {
  while (!reports_.empty()) {
    Report report = std::move(reports_.front());
    reports_.pop_front();
    settle(report);
  }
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
    held -= it->second.texture->pixelBytes();
    release(it);
  }
}

void TextureCache::setDecodeThreads(int count) {
  detail::PictureDecoder::instance().setThreads(count);
}

int TextureCache::decodeThreads() const {
  return detail::PictureDecoder::instance().threads();
}

std::size_t TextureCache::pixelBytes() const {
  std::size_t total = 0;
  for (const auto& [name, entry] : entries_)
    total += entry.texture->pixelBytes();
  return total;
}

TextureCache::DecodeCounters TextureCache::decodeCounters() const {
  const detail::PictureDecoder& d = detail::PictureDecoder::instance();
  return {d.waitSeconds(), d.workerSeconds(), d.decoded()};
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
  if (releaseObserver_) {
    for (const auto& [name, entry] : entries_)
      releaseObserver_(entry.texture->id());
  }
  entries_.clear();
  reported_.clear();
  reports_.clear();
}

void TextureCache::forget(const std::string& file) {
  if (auto it = entries_.find(file); it != entries_.end()) {
    std::uint64_t id = it->second.texture->id();
    // A sprite may still show it; then its host copy must stay until clear().
    bool unused = it->second.texture.use_count() == 1;
    entries_.erase(it);
    if (unused && releaseObserver_) releaseObserver_(id);
  }
  reported_.erase(file);
  // Its pending report goes too: the file is being replaced.
  reports_.erase(std::remove_if(reports_.begin(), reports_.end(),
                                [&](const Report& r) { return r.name == file; }),
                 reports_.end());
}

void TextureCache::setReleaseObserver(std::function<void(std::uint64_t)> observer) {
  releaseObserver_ = std::move(observer);
}

void TextureCache::setLoadObserver(
    std::function<void(const std::shared_ptr<const Texture>&)> observer) {
  loadObserver_ = std::move(observer);
}

}  // namespace eng
