// The window's own measurements: one JSON line a frame saying when it was presented and what
// the game's update, the decoding of pictures, their copies to the GPU, the drawing and the
// present cost, with the frame's touches and screen switches marked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/file_write.h"

namespace eng::host {

struct FrameRecord {
  std::uint64_t frame = 0;  // the stage's frame count
  double at = 0;            // ms since the loop began, when the frame was presented (or skipped)
  bool presented = false;   // false: nothing on screen changed, so nothing was drawn
  // Milliseconds on the game's thread. `input` is the handling of the events before the frame
  // (a tap that switches screens builds the next one there), `update` the stage's step, `draw`
  // the draw list and its drawing, with the frame's share of a photo's reading back; all
  // without the decoding and copying inside them, which `decode` and `upload` count.
  double input = 0;
  double update = 0;
  double decode = 0;
  double upload = 0;
  double draw = 0;
  double present = 0;
  std::size_t uploadedBytes = 0;
  std::size_t quads = 0;      // in the frame's draw list
  int batches = 0;            // draw calls they took (0 when not presented)
  std::uint64_t decoded = 0;  // pictures decoded (on any thread) since the previous frame
  int touches = 0;            // touch events handed to the stage before this frame
  int photos = 0;             // photos the game asked to keep since the previous frame
  bool switchBegan = false;   // a fade to another screen began in this frame's step
  std::string screen;         // the screen that became the running one in this frame, if any
};

class FrameLog {
 public:
  FrameLog() = default;
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Starts the log; the lines go to a file of our own beside `path` (see FileWriter), which
  // takes its name when close() succeeds. False with a reason in `error`.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return open_; }
  // Adds one frame's line; lines are written a block at a time. A write that fails ends the
  // log, with the reason kept for close().
  void add(const FrameRecord& record);
  // Writes what is left and gives the file its name. False with a reason in `error`.
  bool close(std::string& error);

 private:
  void flush();

  FileWriter file_;
  bool open_ = false;
  std::string pending_;
  std::string problem_;
};

// One frame's JSON line, without its line end.
std::string frameLine(const FrameRecord& record);

}  // namespace eng::host
