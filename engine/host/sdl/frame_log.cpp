// Frame log lines, gathered in memory and written a block at a time, under a temporary name
// until the log is closed.
#include "frame_log.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng::sdl {

namespace {

// About a second of frames; the log never holds more than this in memory.
constexpr std::size_t kBlockBytes = 16 * 1024;

void appendMs(std::string& out, const char* key, double ms) {
  char text[48];
  std::snprintf(text, sizeof text, ",\"%s\":%.3f", key, ms);
  out += text;
}

}  // namespace

std::string frameLine(const FrameRecord& r) {
  std::string out = "{\"frame\":" + std::to_string(r.frame);
  appendMs(out, "at", r.at);
  out += r.presented ? ",\"presented\":true" : ",\"presented\":false";
  appendMs(out, "input", r.input);
  appendMs(out, "update", r.update);
  appendMs(out, "decode", r.decode);
  appendMs(out, "upload", r.upload);
  appendMs(out, "draw", r.draw);
  appendMs(out, "present", r.present);
  appendMs(out, "work", r.input + r.update + r.decode + r.upload + r.draw);
  out += ",\"uploadedKiB\":" + std::to_string((r.uploadedBytes + 1023) / 1024);
  out += ",\"decoded\":" + std::to_string(r.decoded);
  out += ",\"quads\":" + std::to_string(r.quads);
  out += ",\"batches\":" + std::to_string(r.batches);
  if (r.touches > 0) out += ",\"touches\":" + std::to_string(r.touches);
  if (r.switchBegan) out += ",\"switch\":true";
  if (!r.screen.empty()) {
    // Screen names are class names; anything else is left out rather than escaped.
    bool plain = true;
    for (char c : r.screen)
      plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (plain) out += ",\"screen\":\"" + r.screen + "\"";
  }
  out += '}';
  return out;
}

FrameLog::~FrameLog() {
  std::string ignored;
  if (file_) close(ignored);
}

bool FrameLog::open(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = "'" + path + "' is not a regular file";
    return false;
  }
  path_ = path;
  temporary_ = path + ".writing-" + std::to_string(::getpid());
  // "x": the temporary name must be ours alone.
  file_ = std::fopen(temporary_.c_str(), "wx");
  if (!file_) {
    error = "cannot write '" + temporary_ + "': " + std::strerror(errno);
    return false;
  }
  pending_.reserve(kBlockBytes * 2);
  return true;
}

void FrameLog::add(const FrameRecord& record) {
  if (!file_ || !problem_.empty()) return;
  pending_ += frameLine(record);
  pending_ += '\n';
  if (pending_.size() >= kBlockBytes) flush();
}

bool FrameLog::flush() {
  if (!problem_.empty()) return false;
  if (!pending_.empty() &&
      (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
       std::fflush(file_) != 0)) {
    problem_ = "cannot write '" + temporary_ + "': " + std::strerror(errno);
  }
  pending_.clear();
  return problem_.empty();
}

bool FrameLog::close(std::string& error) {
  if (!file_) {
    error = "the frame log is not open";
    return false;
  }
  bool ok = flush();
  if (std::fclose(file_) != 0 && ok) {
    problem_ = "cannot write '" + temporary_ + "': " + std::strerror(errno);
    ok = false;
  }
  file_ = nullptr;
  if (ok && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    problem_ = "cannot name the frame log '" + path_ + "': " + std::strerror(errno);
    ok = false;
  }
  // A log that could not be finished stays under its temporary name, for what it holds.
  if (!ok) error = problem_ + " (what was written is in '" + temporary_ + "')";
  return ok;
}

}  // namespace eng::sdl
