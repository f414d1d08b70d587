// Frame log lines, gathered in memory and written a block at a time through the file writer,
// under a temporary name until the log is closed.
#include "frame_log.h"

#include <cctype>
#include <cstdio>

namespace eng::host {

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
  if (r.photos > 0) out += ",\"photos\":" + std::to_string(r.photos);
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
  if (open_) close(ignored);
}

bool FrameLog::open(const std::string& path, std::string& error) {
  if (!file_.open(path, error)) return false;
  open_ = true;
  problem_.clear();
  pending_.reserve(kBlockBytes * 2);
  return true;
}

void FrameLog::add(const FrameRecord& record) {
  if (!open_ || !problem_.empty()) return;
  pending_ += frameLine(record);
  pending_ += '\n';
  if (pending_.size() >= kBlockBytes) flush();
}

void FrameLog::flush() {
  if (problem_.empty() && !pending_.empty()) file_.write(pending_, problem_);
  pending_.clear();
}

bool FrameLog::close(std::string& error) {
  if (!open_) {
    error = "the frame log is not open";
    return false;
  }
  open_ = false;
  flush();
  if (problem_.empty() && file_.commit(problem_)) return true;
  file_.discard();
  error = problem_;
  return false;
}

}  // namespace eng::host
