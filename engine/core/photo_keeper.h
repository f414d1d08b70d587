// Photos on their way into the album. The tap's frame only hands over the pixels it captured;
// the PNG encoding and the album's write, which take tens of milliseconds, happen on a thread
// of the keeper's own where the host allows one, so the game does not stop for them. A host
// without threads (or one whose outputs must not depend on a thread's timing) keeps each photo
// at once, on the caller's thread, as before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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

  // Takes the frame to be encoded and kept in the album installed now. False with the reason
  // in `error` when kMostPending photos are pending already; nothing is kept then.
  bool keep(Picture frame, std::string& error);
  // What became of the photos finished since the last call, in the order they were handed in.
  std::vector<PhotoAlbum::Kept> takeFinished();
  // Photos handed in and not finished yet.
  std::size_t pending() const;
  // Waits until every photo handed in is finished.
  void finish();
  // Finishes the pending photos and forgets what became of them (the host goes).
  void reset();

 private:
  struct Job {
    Picture frame;
    PhotoAlbum* album = nullptr;
  };
  static PhotoAlbum::Kept write(const Job& job);
  void work();
  void stopWorker();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // the first is being written while the worker runs
  std::vector<PhotoAlbum::Kept> finished_;
  std::thread thread_;
  bool worker_ = false;
  bool stopping_ = false;
};

// The process's keeper, which the game hands its photos to.
PhotoKeeper& photoKeeper();

}  // namespace eng
