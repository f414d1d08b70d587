// The stage's private state, shared by its scene/time half and its input half.
#pragma once

#include <memory>
#include <vector>

#include "node.h"
#include "overlay.h"
#include "scene.h"
#include "stage.h"

namespace eng {

struct Stage::Impl {
  std::unique_ptr<Scene> running;
  std::unique_ptr<Scene> outgoing;  // set exactly while a fade runs
  std::unique_ptr<Scene> pending;
  std::unique_ptr<Overlay> overlay;
  float pendingSeconds = 0;
  double fadeElapsed = 0;
  double fadeDuration = 0;

  std::vector<std::unique_ptr<Node>> buried;
  std::vector<std::unique_ptr<Node>> freeing;  // swapped with `buried`, so freeing never allocates
  std::vector<Node*> frameNodes;               // the frame's snapshot, reused every frame
  std::vector<Affine> drawWorlds;              // the draw list's transforms, one a level
  // Set when a scene is let go; once it has been freed, the pictures only it used leave the
  // texture cache, so the game never holds the pictures of every screen at once.
  bool purgeTextures = false;
  std::uint64_t actionPass = 0;
  std::uint64_t passCounter = 0;

  // Input: listeners are named by id and looked up again for every event, so a listener whose
  // node has gone is skipped rather than called.
  struct Offer {
    Node* node = nullptr;
    std::uint64_t listener = 0;  // touch listeners
    std::size_t index = 0;       // key listeners
  };
  struct Claim {
    int touch = 0;
    std::uint64_t listener = 0;
  };
  std::vector<Node*> inputNodes;  // the overlay's nodes first, then the scene's
  std::vector<Offer> offers;
  std::vector<Claim> claims;
  std::vector<std::uint64_t> claimed;
};

// The nodes of a tree in drawing order: children below zero, the node, the other children.
// Detached nodes are left out, and hidden subtrees too when `visibleOnly`.
void collectInDrawingOrder(Node& root, std::vector<Node*>& out, bool visibleOnly);

}  // namespace eng
