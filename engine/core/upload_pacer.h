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
  // Copies rows [first, first + count) of a picture's pixels to the host's copy of it, which
  // the host makes when `first` is 0. Called with the pixels ready.
  using CopyRows = std::function<void(const Texture& texture, int first, int count)>;

  // Listens to the texture cache's new pictures for as long as it lives.
  UploadPacer(std::size_t bytesPerFrame, CopyRows copy);
  ~UploadPacer();
  UploadPacer(const UploadPacer&) = delete;
  UploadPacer& operator=(const UploadPacer&) = delete;

  // What copyAhead may spend in one frame. Making a picture's copy costs about as much as
  // filling it (the memory is new), so a picture is charged its size when its copy is made,
  // then each band its bytes.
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

  std::size_t budget_ = 0;
  CopyRows copy_;
  std::deque<Pending> queue_;
  std::uint64_t observer_ = 0;
};

}  // namespace eng
