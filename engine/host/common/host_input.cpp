// Touch ids, key edges and the route of both to the stage.
#include "host_input.h"

#include <algorithm>

#include "engine/core/stage.h"
#include "letterbox.h"

namespace eng::host {

int TouchIds::begin(int pointer) {
  // A pointer that is already down keeps its id instead of taking a second slot.
  if (int id = find(pointer); id >= 0) return id;
  for (int id = 0; id < kMaxTouches; ++id) {
    // With pointers 40 and 41 on ids 0 and 1, lifting 40 frees id 0, and a new pointer 57 gets 0
    // while 41 stays on 1.
    if (pointers_[id] == kFree) {
      pointers_[id] = pointer;
      return id;
    }
  }
  return -1;
}

int TouchIds::find(int pointer) const {
  // Free slots hold kFree, so that value is refused as a pointer; without the check it would match
  // the first free slot.
  for (int id = 0; id < kMaxTouches; ++id)
    if (pointers_[id] == pointer && pointer != kFree) return id;
  return -1;
}

int TouchIds::end(int pointer) {
  int id = find(pointer);
  if (id >= 0) pointers_[id] = kFree;
  return id;
}

bool KeyEdges::press(int keyCode) {
  if (std::find(down_.begin(), down_.end(), keyCode) != down_.end()) return false;
  // The search above keeps each code in the list at most once, so release needs to erase only one
  // entry.
  down_.push_back(keyCode);
  return true;
}

bool KeyEdges::release(int keyCode) {
  auto it = std::find(down_.begin(), down_.end(), keyCode);
  if (it == down_.end()) return false;
  down_.erase(it);
  return true;
}

bool HostInput::pointerDown(int pointer, Vec2 at) {
  // A press on the bars beside the game is no touch at all.
  if (!onSurface(at, surface_) || ids_.find(pointer) >= 0) return false;
  const int id = ids_.begin(pointer);
  if (id < 0) return false;
  // No clamp is needed, as onSurface has passed. liftAll sends this point if the finger never
  // moves.
  last_[id] = at;
  Stage::instance().touchDown(id, at);
  ++events_;
  return true;
}

int HostInput::follow(int pointer, Vec2 at) {
  const int id = ids_.find(pointer);
  // On a surface 768 wide, a drag to x = 800 is stored as 767 and one to x = -20 as 0. Move and up
  // both send this stored point, not the raw one.
  if (id >= 0) last_[id] = clampToSurface(at, surface_);
  return id;
}

bool HostInput::pointerMove(int pointer, Vec2 at) {
  const int id = follow(pointer, at);
  if (id < 0) return false;
  Stage::instance().touchMove(id, last_[id]);
  ++events_;
  return true;
}

bool HostInput::pointerUp(int pointer, Vec2 at) {
  const int id = follow(pointer, at);
  if (id < 0) return false;
  // The id is freed only after follow has looked it up, and before the stage hears of the lift, so
  // touchMask no longer counts this finger while touchUp runs.
  ids_.end(pointer);
  Stage::instance().touchUp(id, last_[id]);
  ++events_;
  return true;
}

void HostInput::liftAll() {
  for (int id = 0; id < TouchIds::kMaxTouches; ++id) {
    if (!ids_.isDown(id)) continue;
    Stage::instance().touchUp(id, last_[id]);
    ++events_;
  }
  // All ids are freed at once after the loop. A later move or up from one of these pointers finds
  // no id and is dropped, so the stage gets no second lift.
  ids_ = TouchIds();
}

bool HostInput::touching() const {
  return touchMask() != 0;
}

int HostInput::touchMask() const {
  // Ids 0 and 2 down give 1 | 4 = 5.
  int mask = 0;
  for (int id = 0; id < TouchIds::kMaxTouches; ++id)
    if (ids_.isDown(id)) mask |= 1 << id;
  return mask;
}

bool HostInput::keyDown(int keyCode) {
  if (!keys_.press(keyCode)) return false;
  Stage::instance().keyPressed(keyCode);
  ++events_;
  return true;
}

bool HostInput::keyUp(int keyCode) {
  if (!keys_.release(keyCode)) return false;
  Stage::instance().keyReleased(keyCode);
  ++events_;
  return true;
}

int HostInput::takeEventCount() {
  const int n = events_;
  events_ = 0;
  return n;
}

}  // namespace eng::host
