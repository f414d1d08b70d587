// Photos on their way into the album. The tap's frame only hands over the pixels it captured;
// the PNG encoding and the album's write, which take tens of milliseconds, happen on a thread
// of the keeper's own where the host allows one, or through an encoder of the host's own that
// answers later (a browser's), so the game does not stop for them. A host with neither (or one
// whose outputs must not depend on another thread's timing) keeps each photo at once, on the
// caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "photo_album.h"
#include "picture.h"

namespace eng {

class PhotoKeeper {
 public:
  // One photo written and one waiting: a second tap while the first is written is kept after
  // it, a third is refused (the game says it was not saved) rather than piling frames up.
  static constexpr std::size_t kMostPending = 2;

  PhotoKeeper() = default;
  // Writes what is still pending first: a photo handed in is never dropped at exit.
  ~PhotoKeeper();
  PhotoKeeper(const PhotoKeeper&) = delete;
  PhotoKeeper& operator=(const PhotoKeeper&) = delete;

  // True: photos are written on the keeper's thread; false (the default): at once in keep().
  // Turning it off waits for what is pending.
  void setWorker(bool on);
  bool hasWorker() const { return worker_; }

  // A host's encoder that works beside the game and answers later, on the game's thread, with
  // the PNG bytes (or, when it failed, none and the reason); the album's write then happens
  // there. The frame is the encoder's to read only during the call. Used while no worker runs;
  // empty: none.
  using Encoded = std::function<void(std::vector<std::uint8_t> png, std::string error)>;
  using Encoder = std::function<void(const Picture& frame, Encoded done)>;
  void setEncoder(Encoder encoder);

  // What the game makes of a captured frame before it is encoded (a photo's frame around the
  // shot); run where the encoding runs, so that it costs the game's thread nothing either.
  using Prepare = std::function<Picture(const Picture& frame)>;

  // Takes the frame to be prepared, encoded and kept in the album installed now. False with
  // the reason in `error` when kMostPending photos are pending already; nothing is kept then.
  bool keep(Picture frame, std::string& error, Prepare prepare = {});
  // What became of the photos finished since the last call, in the order they were handed in.
  std::vector<PhotoAlbum::Kept> takeFinished();
  // Photos handed in and not finished yet.
  std::size_t pending() const;
  // Photos offered to keep() so far, taken or refused (the frame log marks the frames of taps).
  std::uint64_t offered() const;
  // Waits until every photo handed in is finished on the keeper's thread (the host's encoder
  // answers on the game's thread, so it is not waited for).
  void finish();
  // Finishes the pending photos on the keeper's thread, drops those the host's encoder still
  // holds, and forgets what became of them (the host goes).
  void reset();

 private:
  struct Job {
    Picture frame;
    PhotoAlbum* album = nullptr;
    Prepare prepare;
    std::uint64_t ticket = 0;  // for the host's encoder's answer
  };
  void encoded(std::uint64_t ticket, std::vector<std::uint8_t> png, std::string error);
  static PhotoAlbum::Kept write(const Job& job);
  void work();
  void stopWorker();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // the first is being written while the worker runs
  std::vector<PhotoAlbum::Kept> finished_;
  std::thread thread_;
  Encoder encoder_;
  std::uint64_t lastTicket_ = 0;
  std::uint64_t offered_ = 0;
  bool worker_ = false;
  bool stopping_ = false;
};

// The process's keeper, which the game hands its photos to.
PhotoKeeper& photoKeeper();

}  // namespace eng
