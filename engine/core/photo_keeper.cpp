// The photo keeper: a queue of captured frames, encoded and written one at a time.
#include "photo_keeper.h"

#include <system_error>
#include <utility>

namespace eng {

PhotoKeeper::~PhotoKeeper() {
  stopWorker();
}

void PhotoKeeper::setWorker(bool on) {
  if (on == worker_) return;
  if (!on) {
    stopWorker();
    return;
  }
  std::lock_guard lock(mutex_);
  try {
    stopping_ = false;
    thread_ = std::thread(&PhotoKeeper::work, this);
    worker_ = true;
  } catch (const std::system_error&) {
    worker_ = false;  // photos are kept at once, as without threads
  }
}

void PhotoKeeper::stopWorker() {
  {
    std::lock_guard lock(mutex_);
    if (!worker_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  std::lock_guard lock(mutex_);
  worker_ = false;
  stopping_ = false;
}

PhotoAlbum::Kept PhotoKeeper::write(const Job& job) {
  PhotoAlbum::Kept kept;
  if (!job.failure.empty()) {
    kept.error = job.failure;
    return kept;
  }
  std::vector<std::uint8_t> png;
  const bool prepared = static_cast<bool>(job.prepare);
  if (!encodePng(prepared ? job.prepare(job.frame) : job.frame, png, kept.error)) return kept;
  return job.album->keep(png);
}

void PhotoKeeper::setEncoder(Encoder encoder) {
  std::lock_guard lock(mutex_);
  encoder_ = std::move(encoder);
}

void PhotoKeeper::setLaterCapture(LaterCapture capture) {
  std::lock_guard lock(mutex_);
  later_ = std::move(capture);
}

bool PhotoKeeper::keep(Picture frame, std::string& error, Prepare prepare) {
  Job job{std::move(frame), &photoAlbum(), std::move(prepare)};
  std::unique_lock lock(mutex_);
  ++offered_;
  if (!worker_ && !encoder_) {
    lock.unlock();
    PhotoAlbum::Kept kept = write(job);
    lock.lock();
    finished_.push_back(std::move(kept));
    return true;
  }
  if (jobs_.size() >= kMostPending) {
    error = "the photos before it are still being saved";
    return false;
  }
  job.ticket = ++lastTicket_;
  jobs_.push_back(std::move(job));
  dispatch(lock, jobs_.back());
  return true;
}

bool PhotoKeeper::keepShownFrame(std::string& error, Prepare prepare) {
  std::unique_lock lock(mutex_);
  if (!later_) {
    lock.unlock();
    Picture frame;
    if (captureFrame(frame, error, false)) return keep(std::move(frame), error, std::move(prepare));
    lock.lock();
    ++offered_;
    return false;
  }
  ++offered_;
  // Its place is held while the pixels are on their way, so the cap counts it from the tap.
  if (jobs_.size() >= kMostPending) {
    error = "the photos before it are still being saved";
    return false;
  }
  Job job{{}, &photoAlbum(), std::move(prepare)};
  job.ticket = ++lastTicket_;
  job.awaitingFrame = true;
  const std::uint64_t ticket = job.ticket;
  jobs_.push_back(std::move(job));
  LaterCapture capture = later_;
  lock.unlock();
  if (capture(
          [this, ticket](Picture frame, std::string why) {
            captured(ticket, std::move(frame), std::move(why));
          },
          error))
    return true;
  lock.lock();
  auto it = findJob(ticket);
  if (it != jobs_.end()) jobs_.erase(it);
  return false;
}

void PhotoKeeper::dispatch(std::unique_lock<std::mutex>& lock, Job& job) {
  if (worker_) {
    lock.unlock();
    changed_.notify_all();
    return;
  }
  // The host's encoder reads the frame as it will be written.
  if (job.prepare) job.frame = job.prepare(job.frame);
  const std::uint64_t ticket = job.ticket;
  const Picture& frame = job.frame;
  Encoder encoder = encoder_;
  lock.unlock();
  encoder(frame, [this, ticket](std::vector<std::uint8_t> png, std::string why) {
    encoded(ticket, std::move(png), std::move(why));
  });
}

void PhotoKeeper::captured(std::uint64_t ticket, Picture frame, std::string error) {
  std::unique_lock lock(mutex_);
  auto it = findJob(ticket);
  // A photo dropped by reset() is answered for nothing.
  if (it == jobs_.end()) return;
  // A frame that could not be read is said in its turn, as a failed write would be.
  if (frame.rgba.empty()) {
    it->failure = error.empty() ? "the frame could not be read" : error;
  } else {
    it->frame = std::move(frame);
  }
  it->awaitingFrame = false;
  if (worker_ || (encoder_ && it->failure.empty())) {
    dispatch(lock, *it);
    return;
  }
  const Job job = std::move(*it);
  jobs_.erase(it);
  lock.unlock();
  PhotoAlbum::Kept kept = write(job);
  lock.lock();
  finished_.push_back(std::move(kept));
}

std::deque<PhotoKeeper::Job>::iterator PhotoKeeper::findJob(std::uint64_t ticket) {
  auto it = jobs_.begin();
  while (it != jobs_.end() && it->ticket != ticket)
    ++it;
  return it;
}

bool PhotoKeeper::hasFramedJob() const {
  for (const Job& job : jobs_)
    if (!job.awaitingFrame) return true;
  return false;
}

void PhotoKeeper::encoded(std::uint64_t ticket, std::vector<std::uint8_t> png, std::string error) {
  std::unique_lock lock(mutex_);
  auto it = findJob(ticket);
  // A photo dropped by reset() is answered for nothing.
  if (it == jobs_.end()) return;
  PhotoAlbum* album = it->album;
  jobs_.erase(it);
  lock.unlock();
  PhotoAlbum::Kept kept;
  if (png.empty()) {
    kept.error = error.empty() ? "the photo could not be encoded" : error;
  } else {
    kept = album->keep(png);
  }
  lock.lock();
  finished_.push_back(std::move(kept));
}

void PhotoKeeper::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock,
                  [this] { return stopping_ || (!jobs_.empty() && !jobs_.front().awaitingFrame); });
    // Stopping still writes what was handed in with its pixels; pixels still on their way
    // come to whoever keeps photos then.
    if (jobs_.empty() || jobs_.front().awaitingFrame) return;
    // The job stays first in line while it is written, so that it counts as pending; what is
    // added behind it leaves it where it is.
    const Job& job = jobs_.front();
    lock.unlock();
    PhotoAlbum::Kept kept = write(job);
    lock.lock();
    jobs_.pop_front();
    finished_.push_back(std::move(kept));
    changed_.notify_all();
  }
}

std::vector<PhotoAlbum::Kept> PhotoKeeper::takeFinished() {
  std::lock_guard lock(mutex_);
  std::vector<PhotoAlbum::Kept> taken;
  taken.swap(finished_);
  return taken;
}

std::size_t PhotoKeeper::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

std::uint64_t PhotoKeeper::offered() const {
  std::lock_guard lock(mutex_);
  return offered_;
}

void PhotoKeeper::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !worker_ || !hasFramedJob(); });
}

void PhotoKeeper::reset() {
  finish();
  std::lock_guard lock(mutex_);
  jobs_.clear();
  finished_.clear();
}

PhotoKeeper& photoKeeper() {
  // Never destroyed, like the stage: hosts finish its photos in their teardown, and a process
  // that exits without one must not wait on a thread here.
  static PhotoKeeper* keeper = new PhotoKeeper();
  return *keeper;
}

}  // namespace eng
