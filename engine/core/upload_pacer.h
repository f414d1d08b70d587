// The pace at which a host copies pictures to its GPU. It hears of every picture the game asks
// for (through the texture cache) and, frame by frame, copies those already decoded, in the
// order asked for (or first those a coming frame draws), in bands of whole rows, until a budget
// of bytes is spent; a picture that a frame draws before its turn is finished at once, whatever
// the budget. A screen switch thus spreads the new screen's copies over the frames of its fade
// instead of one frame taking them all. Hosts supply the copying; this decides only what, when
// and how much, so every renderer paces alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "draw_list.h"

namespace eng {

class Texture;

class UploadPacer {
 public:
  // Copies rows [first, first + count) of a picture's pixels to the host's copy of it, making
  // the copy of each band (see BandRows) the range enters at its first row. Called with the
  // pixels ready.
  using CopyRows = std::function<void(const Texture& texture, int first, int count)>;
  // The rows of each band a host holds a picture's copy in, made one at a time (the last may
  // be shorter); the picture's height, or without it, when the host holds it whole.
  using BandRows = std::function<int(const Texture& texture)>;

  // Listens to the texture cache's new pictures for as long as it lives.
  UploadPacer(std::size_t bytesPerFrame, CopyRows copy, BandRows bands = {});
  ~UploadPacer();
  UploadPacer(const UploadPacer&) = delete;
  UploadPacer& operator=(const UploadPacer&) = delete;

  // What copyAhead may spend in one frame. Making a copy costs about as much as filling it
  // (the memory is new), so each band of a picture's copy is charged its size when it is
  // made, then the rows copied their bytes.
  void setBudget(std::size_t bytesPerFrame) { budget_ = bytesPerFrame; }
  std::size_t budget() const { return budget_; }

  // A picture to copy once it is decoded (the cache's new pictures come here by themselves).
  void expect(const std::shared_ptr<const Texture>& texture);
  // The pictures `quads` draw go to the front of the line, in drawing order: a host passes what
  // the scene coming in will show, so that those are on the GPU when it does.
  void preferFirst(const DrawList& quads);
  // One frame's copying ahead: decoded pictures in line order, within the budget (but at
  // least one row, so a tiny budget still moves). Returns the bytes copied.
  std::size_t copyAhead();
  // Copies whatever rows of `texture` are not copied yet, waiting for its pixels if need be:
  // the frame is about to draw it. Returns the bytes copied.
  std::size_t finish(const Texture& texture);
  // Finishes every picture expected (the host starting up, before its first frame).
  std::size_t finishAll();
  // Pictures expected and not yet fully copied.
  std::size_t waiting() const { return queue_.size(); }

 private:
  struct Pending {
    std::uint64_t id = 0;
    std::weak_ptr<const Texture> texture;
    int rowsDone = 0;
  };
  std::size_t copyRows(Pending& p, const Texture& texture, int rows);
  int bandRows(const Texture& texture) const;

  std::size_t budget_ = 0;
  CopyRows copy_;
  BandRows bands_;
  std::deque<Pending> queue_;
  std::uint64_t observer_ = 0;
};

}  // namespace eng
