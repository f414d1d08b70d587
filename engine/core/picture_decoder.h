// The texture cache's decoding: a slot for each picture's pixels and a small pool of worker
// threads that fill the slots in the order they were asked for. A thread that needs pixels
// before a worker got to them decodes them itself; one that finds a worker busy with them
// waits. Nothing here knows the game; only the cache uses it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng::detail {

struct PixelSlot {
  // Inputs: the PNG's bytes (let go once decoded) and the size its header promised.
  std::vector<std::uint8_t> png;
  int width = 0;
  int height = 0;
  std::size_t pixelBytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }

  // Outputs, written once before `ready` is set and never again.
  std::vector<std::uint8_t> rgba;
  bool broken = false;
  std::string problem;  // why, when broken
  std::atomic<bool> ready{false};

  enum class State { Queued, Decoding, Done };
  State state = State::Queued;  // guarded by the decoder's mutex
  std::uint64_t ticket = 0;     // its number with an outside decoder, when handed to one
};

// A decoder beside the process's own threads, for a program that has none (a browser page's
// workers): it is handed each picture's bytes and gives the pixels back later, on the thread the
// game runs on, through PictureDecoder::deliveryBuffer() and delivered(). What it
// gives back must be what decodePng gives; where it cannot decode a file it says so
// (PictureDecoder::failed) and the engine's own decoder gives the reason.
class OutsideDecoder {
 public:
  virtual ~OutsideDecoder() = default;
  // A picture to decode: its bytes are PictureDecoder::bytesOf(ticket) for as long as it waits,
  // so that the copy it needs can be made when it suits the outside decoder.
  virtual void start(std::uint64_t ticket) = 0;
  // The pixels are needed now: they are delivered before this returns if they have come back
  // already; otherwise the ticket is forgotten and the picture decoded where it is needed.
  virtual void needNow(std::uint64_t ticket) = 0;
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

  // Slots submitted from now on go to `outside` (null: back to the workers, or to whoever needs
  // them first), which must outlive its use here.
  void handOffTo(OutsideDecoder* outside);
  // The PNG bytes of a picture handed off and still waiting; null when it is gone or decoded.
  const std::vector<std::uint8_t>* bytesOf(std::uint64_t ticket);
  // Where the outside decoder writes `ticket`'s pixels, width x height x 4 bytes; null when the
  // picture is gone, decoded already, or promised another size (then it answers failed()).
  std::uint8_t* deliveryBuffer(std::uint64_t ticket, int width, int height);
  // The pixels written to the delivery buffer are complete.
  void delivered(std::uint64_t ticket);
  // The outside decoder could not decode it: it is decoded here now, so that the reason for a
  // broken file is the engine's own.
  void failed(std::uint64_t ticket);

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
  // Gives the slot to the outside decoder; false when there is none.
  bool handOff(const std::shared_ptr<PixelSlot>& slot);
  // The handed-off slot of `ticket` when it is still waiting for its pixels.
  std::shared_ptr<PixelSlot> waitingSlot(std::uint64_t ticket);

  mutable std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<PixelSlot>> queue_;
  std::vector<std::thread> workers_;
  OutsideDecoder* outside_ = nullptr;
  std::uint64_t lastTicket_ = 0;
  std::unordered_map<std::uint64_t, std::weak_ptr<PixelSlot>> handedOff_;
  int wanted_ = 0;  // workers that should run; extra ones leave
  int running_ = 0;
  std::atomic<std::uint64_t> waitNanos_{0};
  std::atomic<std::uint64_t> workerNanos_{0};
  std::atomic<std::uint64_t> decoded_{0};
};

}  // namespace eng::detail
