// The texture cache's decoding: a slot for each picture's pixels and a small pool of worker
// threads that fill the slots in the order they were asked for. A thread that needs pixels
// before a worker got to them decodes them itself; one that finds a worker busy with them
// waits. Nothing here knows the game; only the cache uses it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng::detail {

struct PixelSlot {
  // Inputs: the PNG's bytes (let go once decoded) and the size its header promised.
  std::vector<std::uint8_t> png;
  int width = 0;
  int height = 0;

  // Outputs, written once before `ready` is set and never again.
  std::vector<std::uint8_t> rgba;
  bool broken = false;
  std::string problem;  // why, when broken
  std::atomic<bool> ready{false};

  enum class State { Queued, Decoding, Done };
  State state = State::Queued;  // guarded by the decoder's mutex
};

// The magenta and white checker that stands in for a picture that cannot be shown, at any size.
std::vector<std::uint8_t> checkerPixels(int width, int height);

class PictureDecoder {
 public:
  static PictureDecoder& instance();

  // Queues `slot` for the workers (or, without workers, for whoever first needs it).
  void submit(std::shared_ptr<PixelSlot> slot);
  // Queues all of `slots` at once, in order: one lock and one wake-up for a screen's pictures,
  // so that the thread asking does not wait on workers already taking the first of them.
  void submitAll(std::vector<std::shared_ptr<PixelSlot>> slots);
  // Returns once `slot` is ready: decodes it here if no worker has started on it.
  void await(PixelSlot& slot);

  void setThreads(int count);
  int threads() const;

  double waitSeconds() const;
  double workerSeconds() const;
  std::uint64_t decoded() const;

 private:
  PictureDecoder();
  void work();
  void startWorkers(int count);
  // Decodes the slot's picture into it; the mutex is not held.
  void decode(PixelSlot& slot);
  // Marks the slot done and wakes whoever waits for it; the mutex is held.
  void finish(PixelSlot& slot);

  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<PixelSlot>> queue_;
  std::vector<std::thread> workers_;
  int wanted_ = 0;  // workers that should run; extra ones leave
  int running_ = 0;
  std::atomic<std::uint64_t> waitNanos_{0};
  std::atomic<std::uint64_t> workerNanos_{0};
  std::atomic<std::uint64_t> decoded_{0};
};

}  // namespace eng::detail
