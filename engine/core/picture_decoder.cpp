// Pixel slots and the worker threads that decode them.
#include "picture_decoder.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "texture.h"

namespace eng::detail {

namespace {

constexpr int kCheckerCell = 8;
std::uint64_t nanosSince(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count());
}

// A browser build without threads has no workers: starting one would end the program.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreadsAvailable = false;
#else
constexpr bool kThreadsAvailable = true;
#endif

int defaultThreads() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
}

}  // namespace

std::vector<std::uint8_t> checkerPixels(int width, int height) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool magenta = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
      std::uint8_t* px = &p[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            4];
      px[0] = 255;
      px[1] = magenta ? 0 : 255;
      px[2] = 255;
      px[3] = 255;
    }
  }
  return p;
}

PictureDecoder& PictureDecoder::instance() {
  // Never destroyed: its workers may still be waiting for work while the process exits.
  static PictureDecoder* decoder = new PictureDecoder();
  return *decoder;
}

PictureDecoder::PictureDecoder() {
  startWorkers(defaultThreads());
}

void PictureDecoder::startWorkers(int count) {
  std::lock_guard lock(mutex_);
  wanted_ = kThreadsAvailable ? std::max(count, 0) : 0;
  while (running_ < wanted_) {
    try {
      std::thread(&PictureDecoder::work, this).detach();
      ++running_;
    } catch (const std::system_error&) {
      // No threads on this platform (or none left): whoever needs pixels decodes them.
      wanted_ = running_;
    }
  }
  // Workers beyond the count see it and leave; without any, what waits in line is decoded by
  // whoever needs it.
  if (wanted_ == 0) queue_.clear();
  queued_.notify_all();
}

void PictureDecoder::setThreads(int count) {
  startWorkers(count);
}

int PictureDecoder::threads() const {
  std::lock_guard lock(mutex_);
  return wanted_;
}

void PictureDecoder::submit(std::shared_ptr<PixelSlot> slot) {
  if (handOff(slot)) return;
  std::lock_guard lock(mutex_);
  // Without workers nobody would take it off the line, which would hold its pixels for good:
  // whoever needs them decodes them.
  if (wanted_ == 0) return;
  queue_.push_back(std::move(slot));
  queued_.notify_one();
}

void PictureDecoder::submitAll(std::vector<std::shared_ptr<PixelSlot>> slots) {
  if (slots.empty()) return;
  if (outside_) {
    for (const std::shared_ptr<PixelSlot>& slot : slots)
      handOff(slot);
    return;
  }
  std::lock_guard lock(mutex_);
  if (wanted_ == 0) return;
  for (std::shared_ptr<PixelSlot>& slot : slots)
    queue_.push_back(std::move(slot));
  queued_.notify_all();
}

void PictureDecoder::await(PixelSlot& slot) {
  if (slot.ready.load(std::memory_order_acquire)) return;
  auto start = std::chrono::steady_clock::now();
  if (slot.ticket != 0 && outside_) {
    outside_->needNow(slot.ticket);
    std::lock_guard lock(mutex_);
    handedOff_.erase(slot.ticket);
    if (slot.ready.load(std::memory_order_acquire)) {
      waitNanos_ += nanosSince(start);
      return;
    }
  }
  std::unique_lock lock(mutex_);
  if (slot.state == PixelSlot::State::Queued) {
    // Nobody has started on it: quicker to decode it here than to wait for a worker to reach it.
    // Its queue entry stays; a worker skips it.
    slot.state = PixelSlot::State::Decoding;
    lock.unlock();
    decode(slot);
    lock.lock();
    finish(slot);
  } else {
    done_.wait(lock, [&] { return slot.state == PixelSlot::State::Done; });
  }
  waitNanos_ += nanosSince(start);
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return !queue_.empty() || running_ > wanted_; });
    if (running_ > wanted_) {
      --running_;
      return;
    }
    std::shared_ptr<PixelSlot> slot = std::move(queue_.front());
    queue_.pop_front();
    // Taken by a thread that needed it, or let go by everyone before it was decoded.
    if (slot->state != PixelSlot::State::Queued || slot.use_count() == 1) continue;
    slot->state = PixelSlot::State::Decoding;
    lock.unlock();
    auto start = std::chrono::steady_clock::now();
    decode(*slot);
    workerNanos_ += nanosSince(start);
    lock.lock();
    finish(*slot);
  }
}

void PictureDecoder::decode(PixelSlot& slot) {
  std::vector<std::uint8_t> bytes = std::move(slot.png);
  slot.png = {};
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool ok = decodePng(bytes.data(), bytes.size(), width, height, rgba, &slot.problem);
  // The size was promised already: pixels of another size are as broken as none.
  if (ok && (width != slot.width || height != slot.height)) {
    ok = false;
    slot.problem = "its pixels are not the size its header gives";
  }
  slot.broken = !ok;
  if (ok) {
    slot.rgba = std::move(rgba);
  } else {
    try {
      slot.rgba = checkerPixels(slot.width, slot.height);
    } catch (const std::bad_alloc&) {
      slot.rgba = {};  // no memory even for the checker: renderers draw its quads plain
    }
  }
  ++decoded_;
}

void PictureDecoder::finish(PixelSlot& slot) {
  slot.state = PixelSlot::State::Done;
  slot.ready.store(true, std::memory_order_release);
  done_.notify_all();
}

void PictureDecoder::handOffTo(OutsideDecoder* outside) {
  std::lock_guard lock(mutex_);
  outside_ = outside;
}

bool PictureDecoder::handOff(const std::shared_ptr<PixelSlot>& slot) {
  std::unique_lock lock(mutex_);
  if (!outside_ || !slot || slot->state != PixelSlot::State::Queued) return false;
  slot->ticket = ++lastTicket_;
  handedOff_[slot->ticket] = slot;
  OutsideDecoder* outside = outside_;
  lock.unlock();
  outside->start(slot->ticket);
  return true;
}

const std::vector<std::uint8_t>* PictureDecoder::bytesOf(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<PixelSlot> slot = waitingSlot(ticket);
  return slot ? &slot->png : nullptr;
}

std::shared_ptr<PixelSlot> PictureDecoder::waitingSlot(std::uint64_t ticket) {
  auto it = handedOff_.find(ticket);
  if (it == handedOff_.end()) return nullptr;
  std::shared_ptr<PixelSlot> slot = it->second.lock();
  if (!slot || slot->state != PixelSlot::State::Queued) {
    handedOff_.erase(it);
    return nullptr;
  }
  return slot;
}

std::uint8_t* PictureDecoder::deliveryBuffer(std::uint64_t ticket, int width, int height) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<PixelSlot> slot = waitingSlot(ticket);
  if (!slot || width != slot->width || height != slot->height) return nullptr;
  try {
    slot->rgba.resize(slot->pixelBytes());
  } catch (const std::bad_alloc&) {
    slot->rgba = {};
    return nullptr;
  }
  return slot->rgba.data();
}

void PictureDecoder::delivered(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<PixelSlot> slot = waitingSlot(ticket);
  if (!slot || slot->rgba.size() != slot->pixelBytes()) return;
  handedOff_.erase(ticket);
  slot->png = {};
  slot->broken = false;
  ++decoded_;
  finish(*slot);
}

void PictureDecoder::failed(std::uint64_t ticket) {
  std::unique_lock lock(mutex_);
  std::shared_ptr<PixelSlot> slot = waitingSlot(ticket);
  handedOff_.erase(ticket);
  if (!slot) return;
  slot->state = PixelSlot::State::Decoding;
  slot->rgba = {};
  lock.unlock();
  decode(*slot);
  lock.lock();
  finish(*slot);
}

double PictureDecoder::waitSeconds() const {
  return static_cast<double>(waitNanos_.load()) * 1e-9;
}

double PictureDecoder::workerSeconds() const {
  return static_cast<double>(workerNanos_.load()) * 1e-9;
}

std::uint64_t PictureDecoder::decoded() const {
  return decoded_.load();
}

}  // namespace eng::detail
