// A file whose read stalls until the test lets it go: the asset reader's file source gives its
// bytes through a pipe that the test feeds only when it releases the file. A watchdog releases
// it after a while in any case, so that code that waits on the read ends the test with a failure
// (releasedByWatchdog()) rather than hanging it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/assets.h"

namespace testkit {

class StalledFile {
 public:
  // `path` as the reader opens it (a folder's file, which must exist); `bytes` what it holds.
  StalledFile(std::string path, std::vector<std::uint8_t> bytes,
              std::chrono::milliseconds watchdog = std::chrono::seconds(5))
      : path_(std::move(path)), bytes_(std::move(bytes)) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) pipe_[0] = pipe_[1] = -1;
    current() = this;
    eng::assets::setFileSource(&StalledFile::source);
    feeder_ = std::thread([this, watchdog] {
      std::unique_lock lock(mutex_);
      if (!changed_.wait_for(lock, watchdog, [&] { return released_; })) {
        released_ = byWatchdog_ = true;
      }
      lock.unlock();
      for (std::size_t done = 0; done < bytes_.size();) {
        ssize_t n = ::write(pipe_[1], bytes_.data() + done, bytes_.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(pipe_[1]);
    });
  }
  ~StalledFile() {
    release();
    feeder_.join();
    eng::assets::setFileSource(nullptr);
    current() = nullptr;
    ::close(pipe_[0]);
  }
  StalledFile(const StalledFile&) = delete;
  StalledFile& operator=(const StalledFile&) = delete;

  // Waits until a reader has opened the file (and is then held in its read); false if none
  // did within five seconds.
  bool awaitOpened() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return opened_; });
  }
  // Feeds the bytes and ends the pipe, so that the read under way finishes.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // True when the watchdog had to let the file go: something waited on it.
  bool releasedByWatchdog() {
    std::lock_guard lock(mutex_);
    return byWatchdog_;
  }

 private:
  // Read by the reader's thread while a test sets it.
  static std::atomic<StalledFile*>& current() {
    static std::atomic<StalledFile*> file{nullptr};
    return file;
  }
  static int source(const char* path, std::uintmax_t* size) {
    StalledFile* self = current();
    if (!self || self->path_ != path) return -1;
    std::lock_guard lock(self->mutex_);
    self->opened_ = true;
    self->changed_.notify_all();
    *size = self->bytes_.size();
    return ::fcntl(self->pipe_[0], F_DUPFD_CLOEXEC, 0);
  }

  std::string path_;
  std::vector<std::uint8_t> bytes_;
  int pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  bool released_ = false;
  bool byWatchdog_ = false;
  std::thread feeder_;
};

}  // namespace testkit
