// Photos on their way into the album. The tap's frame only hands over the pixels it captured,
// or, where the host draws on a GPU, holds the photo's place while its pixels are read back over
// the next frames. The framing, the PNG encoding and the album's write, which take tens of
// milliseconds, happen on a thread of the keeper's own where the host allows one; a host without
// threads frames the photo on the game's thread and hands it to an encoder of its own that
// answers later (a browser's). A host with neither (or one whose outputs must not depend on
// another thread's timing) keeps each photo at once, on the caller's thread.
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

  // A host's capture that draws a photo's frame now and reads its pixels back over the frames
  // after: a GPU draws behind the game, and reading at once would wait for it. It calls
  // `ready` on the game's thread once, with the pixels or (none) the reason there are none,
  // unless the host goes first. False with the reason in `error` when it cannot begin; `ready`
  // is then never called. Empty: photos are captured at once (captureFrame).
  using Ready = std::function<void(Picture frame, std::string error)>;
  using LaterCapture = std::function<bool(Ready ready, std::string& error)>;
  void setLaterCapture(LaterCapture capture);

  // What the game makes of a captured frame before it is encoded (a photo's frame around the
  // shot); run where the encoding runs, so that it costs the game's thread nothing either.
  using Prepare = std::function<Picture(const Picture& frame)>;

  // Takes the frame to be prepared, encoded and kept in the album installed now. False with
  // the reason in `error` when kMostPending photos are pending already; nothing is kept then.
  bool keep(Picture frame, std::string& error, Prepare prepare = {});
  // The same for the frame the stage shows now, as a photo holds it (captureFrame without the
  // overlay), through the host's later capture where it has one: the photo holds its place in
  // line from now on, and its pixels follow. False with the reason in `error` when the frame
  // cannot be had or kMostPending photos are pending already.
  bool keepShownFrame(std::string& error, Prepare prepare = {});
  // What became of the photos finished since the last call, in the order they were handed in.
  std::vector<PhotoAlbum::Kept> takeFinished();
  // Photos handed in and not finished yet.
  std::size_t pending() const;
  // Photos offered to keep() so far, taken or refused (the frame log marks the frames of taps).
  std::uint64_t offered() const;
  // Waits until every photo handed in with its pixels is finished on the keeper's thread (the
  // host's encoder and its later capture answer on the game's thread, so they are not waited
  // for).
  void finish();
  // Finishes the pending photos on the keeper's thread, drops those the host's encoder or its
  // later capture still holds, and forgets what became of them (the host goes).
  void reset();

 private:
  struct Job {
    Picture frame;
    PhotoAlbum* album = nullptr;
    Prepare prepare;
    std::uint64_t ticket = 0;    // for the answer of the host's encoder or its later capture
    bool awaitingFrame = false;  // its pixels are still on their way from the host
    std::string failure{};       // why the host had no pixels for it
  };
  // Hands a job in line that has its frame on, to the worker or the host's encoder. Called with
  // the lock held, which it gives up.
  void dispatch(std::unique_lock<std::mutex>& lock, Job& job);
  void captured(std::uint64_t ticket, Picture frame, std::string error);
  void encoded(std::uint64_t ticket, std::vector<std::uint8_t> png, std::string error);
  std::deque<Job>::iterator findJob(std::uint64_t ticket);
  bool hasFramedJob() const;
  static PhotoAlbum::Kept write(const Job& job);
  void work();
  void stopWorker();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // the first is being written while the worker runs
  std::vector<PhotoAlbum::Kept> finished_;
  std::thread thread_;
  Encoder encoder_;
  LaterCapture later_;
  std::uint64_t lastTicket_ = 0;
  std::uint64_t offered_ = 0;
  bool worker_ = false;
  bool stopping_ = false;
};

// The process's keeper, which the game hands its photos to.
PhotoKeeper& photoKeeper();

}  // namespace eng
