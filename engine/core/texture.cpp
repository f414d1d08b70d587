// Textures and the process-wide texture cache: sizes from the PNG's header at once, pixels from
// the decoder's workers, a visible placeholder for pictures that cannot be loaded.
#include "texture.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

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

// A magenta and white checker: impossible to mistake for art.
const std::vector<std::uint8_t>& placeholderPixels() {
  static const std::vector<std::uint8_t> pixels =
      detail::checkerPixels(kPlaceholderSide, kPlaceholderSide);
  return pixels;
}

// A browser build without threads reads every file where it is asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kCanReadAhead = false;
#else
constexpr bool kCanReadAhead = true;
#endif

// One file read ahead: what load() would have found.
struct ReadFile {
  bool done = false;
  bool found = false;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> png;
  std::vector<std::string> passedOver;
  std::uint64_t ask = 0;  // which ask this is, so that a read of a dropped one is not kept
};

// The thread that reads files ahead of their load, and what it has read. Never destroyed, and
// never waited for but by a load of the very file it is reading: a read that stalls holds up
// neither a host that ends nor a screen that needs other files.
class FileReader {
 public:
  static FileReader& instance() {
    static FileReader* reader = new FileReader();
    return *reader;
  }

  // All under one lock and with one wake-up: a screen asks for hundreds at once, and a wake-up
  // per file had the reader contend for the lock with the tap that asked.
  void ask(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex_);
    if (!started_) {
      try {
        std::thread(&FileReader::work, this).detach();
        started_ = true;
      } catch (const std::system_error&) {
        return;  // read where asked for
      }
    }
    bool added = false;
    for (const std::string& name : names) {
      if (heldBytes_ >= TextureCache::kMaxReadAheadBytes) break;
      ReadFile fresh;
      fresh.ask = ++asks_;
      if (!files_.emplace(name, std::move(fresh)).second) continue;
      queue_.push_back(name);
      added = true;
    }
    if (added) changed_.notify_all();
  }

  // Moves the read of `name` into `out`, waiting for it if it is being read; false when it was
  // not asked for or not read yet (then the caller reads it, and the reader passes it over).
  bool take(const std::string& name, ReadFile& out) {
    std::unique_lock lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) return false;
    if (!it->second.done && reading_ != name) {
      files_.erase(it);
      return false;
    }
    changed_.wait(lock, [&] { return reading_ != name; });
    it = files_.find(name);
    if (it == files_.end() || !it->second.done) return false;
    out = std::move(it->second);
    heldBytes_ -= out.png.size();
    files_.erase(it);
    return true;
  }

  void awaitAll() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return reading_.empty() &&
             std::none_of(queue_.begin(), queue_.end(), [&](const std::string& n) {
               auto it = files_.find(n);
               return it != files_.end() && !it->second.done;
             });
    });
  }

  // Forgets the read of `name` (every read when empty). One under way is not waited for: what
  // it brings is let go when it ends.
  void drop(const std::string& name) {
    std::lock_guard lock(mutex_);
    for (auto it = files_.begin(); it != files_.end();) {
      if (!name.empty() && it->first != name) {
        ++it;
        continue;
      }
      heldBytes_ -= it->second.png.size();
      it = files_.erase(it);
    }
  }

  // Bytes read ahead and not yet taken, with those of the read under way (tests).
  std::size_t heldBytes() const {
    std::lock_guard lock(mutex_);
    return heldBytes_;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return !queue_.empty(); });
      std::string name = std::move(queue_.front());
      queue_.pop_front();
      auto it = files_.find(name);
      if (it == files_.end() || it->second.done) continue;  // taken or dropped meanwhile
      const std::uint64_t ask = it->second.ask;
      reading_ = name;
      lock.unlock();
      ReadFile read;
      read.ask = ask;
      // The bytes of a file are counted from its size before it is read, so that what the
      // reader holds stays within the cap whatever the files hold.
      std::size_t reserved = 0;
      auto head = [&](const std::uint8_t* first, std::size_t firstSize, std::uintmax_t fileSize,
                      std::string& why) {
        if (!checkPngHead(first, firstSize, fileSize, &why)) return false;
        std::lock_guard held(mutex_);
        if (heldBytes_ + fileSize > TextureCache::kMaxReadAheadBytes) {
          why = "left for its load: the bytes read ahead are at their cap";
          return false;
        }
        heldBytes_ += static_cast<std::size_t>(fileSize);
        reserved += static_cast<std::size_t>(fileSize);
        return true;
      };
      read.found = assets::readEachUnheard(
          name,
          [&](std::vector<std::uint8_t>& bytes, std::string& why) {
            if (!checkPng(bytes.data(), bytes.size(), read.width, read.height, &why)) return false;
            read.png = std::move(bytes);
            return true;
          },
          read.passedOver, assets::kMaxFileBytes, head);
      if (!read.found) read.png.clear();
      read.done = true;
      lock.lock();
      heldBytes_ -= reserved;
      reading_.clear();
      it = files_.find(name);
      if (it != files_.end() && it->second.ask == ask) {
        heldBytes_ += read.png.size();
        it->second = std::move(read);
      }
      changed_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::string, ReadFile> files_;
  std::deque<std::string> queue_;
  std::string reading_;  // the name being read, if any
  std::size_t heldBytes_ = 0;
  std::uint64_t asks_ = 0;
  bool started_ = false;
};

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
  for (const auto& [observerKey, observer] : loadObservers_)
    observer(texture);
  return texture;
}

void TextureCache::release(std::unordered_map<std::string, Entry>::iterator it) {
  std::uint64_t id = it->second.texture->id();
  entries_.erase(it);
  notifyRelease(id);
}

std::shared_ptr<const Texture> TextureCache::decodeLater(const std::string& key, int width,
                                                         int height,
                                                         std::vector<std::uint8_t> png) {
  auto slot = std::make_shared<detail::PixelSlot>();
  slot->png = std::move(png);
  slot->width = width;
  slot->height = height;
  reports_.push_back({frame_, slot, key});
  if (batching_)
    batch_.push_back(slot);
  else
    detail::PictureDecoder::instance().submit(slot);
  return remember(key, std::make_shared<Texture>(key, width, height, std::move(slot)));
}

std::shared_ptr<const Texture> TextureCache::load(const std::string& file) {
  if (auto it = entries_.find(file); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }

  // The first file whose layout holds is taken; its pixels are decoded later from these bytes.
  int width = 0, height = 0;
  std::vector<std::uint8_t> png;
  std::vector<std::string> passedOver;
  // Read ahead and sound: taken as it is. Anything else is read again here, so that what was
  // wrong is found and told as it always is.
  ReadFile ahead;
  std::string roomWhy;
  if (FileReader::instance().take(file, ahead) && ahead.found && ahead.passedOver.empty() &&
      makeRoomFor(ahead.width, ahead.height, roomWhy)) {
    assets::noteAsked(file);
    return decodeLater(file, ahead.width, ahead.height, std::move(ahead.png));
  }
  bool found = assets::readEach(
      file,
      [&](std::vector<std::uint8_t>& bytes, std::string& why) {
        if (!checkPng(bytes.data(), bytes.size(), width, height, &why) ||
            !makeRoomFor(width, height, why))
          return false;
        png = std::move(bytes);
        return true;
      },
      passedOver, assets::kMaxFileBytes,
      [](const std::uint8_t* head, std::size_t headSize, std::uintmax_t fileSize,
         std::string& why) { return checkPngHead(head, headSize, fileSize, &why); });
  // Whatever was wrong is said once for each name, however often the picture is asked for.
  bool report = !(found && passedOver.empty()) && !reported_[file];
  if (report) reported_[file] = true;
  if (found) {
    if (report) {
      logWrite(LogPriority::Warn, kEngineLogTag, "picture \"%s\" passed over (%s)", file.c_str(),
               assets::describeProblems(passedOver).c_str());
    }
    return decodeLater(file, width, height, std::move(png));
  }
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
  return remember(file, std::make_shared<Texture>(file, kPlaceholderSide, kPlaceholderSide,
                                                  placeholderPixels(), true));
}

std::shared_ptr<const Texture> TextureCache::loadFromPng(const std::string& key,
                                                         const std::vector<std::uint8_t>& png,
                                                         std::string* problem) {
  return fromPng(key, png, problem, false);
}

std::shared_ptr<const Texture> TextureCache::decodeFromPng(const std::string& key,
                                                           const std::vector<std::uint8_t>& png,
                                                           std::string* problem) {
  return fromPng(key, png, problem, true);
}

std::shared_ptr<const Texture> TextureCache::fromPng(const std::string& key,
                                                     const std::vector<std::uint8_t>& png,
                                                     std::string* problem, bool now) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.texture;
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::string why;
  if (!checkPng(png.data(), png.size(), width, height, &why) || !makeRoomFor(width, height, why) ||
      (now && !decodePng(png.data(), png.size(), width, height, rgba, &why))) {
    if (problem) *problem = why;
    return nullptr;
  }
  if (!now) return decodeLater(key, width, height, png);
  return remember(key, std::make_shared<Texture>(key, width, height, std::move(rgba), false));
}

std::vector<std::shared_ptr<const Texture>> TextureCache::loadAll(
    const std::vector<std::string>& files) {
  std::vector<std::shared_ptr<const Texture>> held;
  held.reserve(files.size());
  batching_ = true;
  for (const std::string& f : files)
    held.push_back(load(f));
  batching_ = false;
  detail::PictureDecoder::instance().submitAll(std::move(batch_));
  batch_.clear();
  return held;
}

void TextureCache::readAhead(const std::vector<std::string>& files) {
  if (!kCanReadAhead || !readAheadOn_) return;
  std::vector<std::string> unread;
  unread.reserve(files.size());
  for (const std::string& f : files)
    if (!entries_.count(f)) unread.push_back(f);
  FileReader::instance().ask(unread);
}

void TextureCache::awaitReadAhead() {
  FileReader::instance().awaitAll();
}

std::size_t TextureCache::readAheadBytes() const {
  return FileReader::instance().heldBytes();
}

void TextureCache::settle(const Report& report) {
  detail::PictureDecoder::instance().await(*report.slot);
  if (!report.slot->broken || reported_[report.name]) return;
  reported_[report.name] = true;
  logWrite(LogPriority::Error, kEngineLogTag,
           "unreadable picture \"%s\" (%s), showing a placeholder", report.name.c_str(),
           report.slot->problem.c_str());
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

bool TextureCache::makeRoomFor(int width, int height, std::string& why) {
  const std::uint64_t need =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
  if (need <= heldCap_ && trimTo(heldCap_ - static_cast<std::size_t>(need)) + need <= heldCap_)
    return true;
  why = std::to_string(width) + " x " + std::to_string(height) +
        " would take the pictures held at once over their cap of " +
        std::to_string(heldCap_ >> 20) + " MiB";
  return false;
}

void TextureCache::trimToBudget() {
  trimTo(budget_);
}

std::size_t TextureCache::trimTo(std::size_t bytes) {
  std::size_t held = pixelBytes();
  if (held <= bytes) return held;
  // Oldest first; the order is by use, so it does not depend on the hash map's.
  std::vector<std::pair<std::uint64_t, std::string>> unused;
  for (const auto& [name, entry] : entries_)
    if (entry.texture.use_count() == 1) unused.emplace_back(entry.lastUse, name);
  std::sort(unused.begin(), unused.end());
  for (const auto& [lastUse, name] : unused) {
    if (held <= bytes) break;
    auto it = entries_.find(name);
    held -= it->second.texture->pixelBytes();
    release(it);
  }
  return held;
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
  for (const auto& [name, entry] : entries_)
    notifyRelease(entry.texture->id());
  entries_.clear();
  reported_.clear();
  reports_.clear();
  FileReader::instance().drop({});
}

void TextureCache::forget(const std::string& file) {
  // A report still due for it is made first, so that what was wrong is said before it goes.
  for (auto it = reports_.begin(); it != reports_.end();) {
    if (it->name != file) {
      ++it;
      continue;
    }
    Report report = std::move(*it);
    it = reports_.erase(it);
    settle(report);
  }
  if (auto it = entries_.find(file); it != entries_.end()) {
    std::uint64_t id = it->second.texture->id();
    // A sprite may still show it; then its host copy must stay until clear().
    bool unused = it->second.texture.use_count() == 1;
    entries_.erase(it);
    if (unused) notifyRelease(id);
  }
  FileReader::instance().drop(file);
  reported_.erase(file);
}

std::uint64_t TextureCache::addReleaseObserver(ReleaseObserver observer) {
  releaseObservers_.emplace_back(++lastObserverKey_, std::move(observer));
  return lastObserverKey_;
}

void TextureCache::removeReleaseObserver(std::uint64_t key) {
  std::erase_if(releaseObservers_, [key](const auto& entry) { return entry.first == key; });
}

std::uint64_t TextureCache::addLoadObserver(LoadObserver observer) {
  loadObservers_.emplace_back(++lastObserverKey_, std::move(observer));
  return lastObserverKey_;
}

void TextureCache::removeLoadObserver(std::uint64_t key) {
  std::erase_if(loadObservers_, [key](const auto& entry) { return entry.first == key; });
}

void TextureCache::notifyRelease(std::uint64_t id) {
  for (const auto& [key, observer] : releaseObservers_)
    observer(id);
}

}  // namespace eng
