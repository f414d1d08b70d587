// Input as every host hands it to the game: fingers and keys come in as the platform reports
// them (pointer ids, surface pixels, key codes and whether the key went down) and reach the
// stage under the same rules everywhere.
// - A finger gets the lowest free small touch id until it lifts; one that goes down off the
//   game's surface (on a letterbox bar) is no touch, and one dragged off it stays at its edge.
// - A key acts on one edge: its press reaches the game once however long it is held, and its
//   release only when its press did. A press that something outside the game took (a dialog
//   of the page's, a box of the desktop's) thus never lets its release act in the game.
#pragma once

#include <array>
#include <vector>

#include "engine/core/geometry.h"

namespace eng::host {

// Pointer ids as a platform reports them (large, never reused) to touch ids as the engine wants
// them: small, the lowest free one for each new finger, kept until it lifts.
class TouchIds {
 public:
  static constexpr int kMaxTouches = 10;
  // The id for a pointer that goes down; -1 when kMaxTouches are down already.
  int begin(int pointer);
  // The id of a pointer that is down; -1 for any other.
  int find(int pointer) const;
  // The id of a pointer that lifts (or is cancelled), which becomes free; -1 if it was not down.
  int end(int pointer);
  bool isDown(int id) const { return id >= 0 && id < kMaxTouches && pointers_[id] != kFree; }

 private:
  static constexpr int kFree = -1;
  std::array<int, kMaxTouches> pointers_ = filled();
  static constexpr std::array<int, kMaxTouches> filled() {
    std::array<int, kMaxTouches> a{};
    for (int& p : a)
      p = kFree;
    return a;
  }
};

// Which keys are down as the game saw them go down.
class KeyEdges {
 public:
  // True when this press is to reach the game: the key was not down already.
  bool press(int keyCode);
  // True when this release is to reach the game: its press did.
  bool release(int keyCode);
  // Every key up without a release reaching the game (the window lost the keyboard).
  void forget() { down_.clear(); }

 private:
  std::vector<int> down_;
};

class HostInput {
 public:
  // `surface`: the game's surface in pixels, which points are given in.
  explicit HostInput(Size surface = {768, 1024}) : surface_(surface) {}
  void setSurface(Size surface) { surface_ = surface; }

  // Fingers, in surface pixels from the top-left corner. Each returns whether the stage was
  // told.
  bool pointerDown(int pointer, Vec2 at);
  bool pointerMove(int pointer, Vec2 at);
  bool pointerUp(int pointer, Vec2 at);
  // Every finger down lifts where it last was (the window lost the mouse, the game went to the
  // background, a question opened over it).
  void liftAll();
  bool touching() const;
  // Bit n set: touch id n is down.
  int touchMask() const;

  // Keys, by the engine's key codes (input.h); a press while the key is down is dropped.
  bool keyDown(int keyCode);
  bool keyUp(int keyCode);
  void forgetKeys() { keys_.forget(); }

  // Touch and key events handed to the stage since the last call (the frame log counts them).
  int takeEventCount();

 private:
  // The id of a pointer that is down, its last point moved to `at` (kept on the surface); -1
  // for a pointer that is not down.
  int follow(int pointer, Vec2 at);

  TouchIds ids_;
  std::array<Vec2, TouchIds::kMaxTouches> last_{};
  KeyEdges keys_;
  Size surface_;
  int events_ = 0;
};

}  // namespace eng::host
