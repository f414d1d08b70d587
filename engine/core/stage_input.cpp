// Input routing: touches to listeners topmost first with claims and swallowing, the overlay's
// before the running scene's; keys to the overlay, then to every key listener of the running
// scene. Nothing reaches a scene during a fade or a pending switch.
#include <algorithm>

#include "stage.h"
#include "stage_impl.h"

namespace eng {

namespace {

const TouchListener* findTouchListener(const Node& node, std::uint64_t id) {
  for (const Node::TouchEntry& e : node.touchListeners()) {
    if (e.id == id) return &e.listener;
  }
  return nullptr;
}

}  // namespace

bool Stage::takesInput() const {
  const Impl& s = *impl_;
  return framesRunning_ && s.running && !s.outgoing && !s.pending;
}

void Stage::touchDown(int id, Vec2 viewPixels) {
  if (!takesInput()) return;
  Impl& s = *impl_;
  Touch touch;
  touch.id = id;
  touch.surfacePoint = viewPixels;
  touch.designPoint = surfaceToDesign(viewPixels);
  // A touch id beginning again ends whatever claimed it before (its end was lost).
  std::erase_if(s.claims, [id](const Impl::Claim& c) { return c.touch == id; });
  // The touches some listener holds now: claims are few (a touch a listener or two), so a plain
  // count over them.
  int held = 0;
  for (std::size_t i = 0; i < s.claims.size(); ++i) {
    bool first = true;
    for (std::size_t j = 0; j < i && first; ++j)
      first = s.claims[j].touch != s.claims[i].touch;
    held += first ? 1 : 0;
  }
  if (held >= kMaxHeldTouches) return;

  s.offers.clear();
  auto offerTopmostFirst = [&s](Node& root) {
    s.inputNodes.clear();
    collectInDrawingOrder(root, s.inputNodes, true);
    for (auto it = s.inputNodes.rbegin(); it != s.inputNodes.rend(); ++it) {
      Node* n = *it;
      if (n->listenersPaused()) continue;
      for (const Node::TouchEntry& e : n->touchListeners())
        s.offers.push_back({n, e.id, 0});
    }
  };
  if (Overlay* overlay = activeOverlay()) offerTopmostFirst(*overlay);
  offerTopmostFirst(*s.running);

  for (std::size_t i = 0; i < s.offers.size(); ++i) {
    Impl::Offer offer = s.offers[i];
    // Nodes removed by an earlier handler are still in memory (buried), but out of play.
    if (offer.node->isDetached() || offer.node->listenersPaused()) continue;
    const TouchListener* listener = findTouchListener(*offer.node, offer.listener);
    if (!listener || !listener->began) continue;
    bool swallow = listener->swallow;
    // A copy: the handler may add listeners to its node, moving the stored one.
    auto began = listener->began;
    if (!began(touch)) continue;
    s.claims.push_back({id, offer.listener});
    if (swallow) break;
  }
}

void Stage::touchMove(int id, Vec2 viewPixels) {
  deliverClaimed(id, viewPixels, false);
}

void Stage::touchUp(int id, Vec2 viewPixels) {
  deliverClaimed(id, viewPixels, true);
}

void Stage::deliverClaimed(int id, Vec2 viewPixels, bool ending) {
  if (!takesInput()) return;
  Impl& s = *impl_;
  s.claimed.clear();
  for (const Impl::Claim& c : s.claims) {
    if (c.touch == id) s.claimed.push_back(c.listener);
  }
  if (ending) std::erase_if(s.claims, [id](const Impl::Claim& c) { return c.touch == id; });
  if (s.claimed.empty()) return;

  Touch touch;
  touch.id = id;
  touch.surfacePoint = viewPixels;
  touch.designPoint = surfaceToDesign(viewPixels);
  // Hidden nodes too: a claimed touch stays with its listener until it ends.
  s.inputNodes.clear();
  if (s.overlay) collectInDrawingOrder(*s.overlay, s.inputNodes, false);
  collectInDrawingOrder(*s.running, s.inputNodes, false);
  for (std::size_t c = 0; c < s.claimed.size(); ++c) {
    std::uint64_t listenerId = s.claimed[c];
    for (std::size_t i = 0; i < s.inputNodes.size(); ++i) {
      Node* n = s.inputNodes[i];
      if (n->isDetached()) continue;
      const TouchListener* listener = findTouchListener(*n, listenerId);
      if (!listener) continue;
      if (!n->listenersPaused()) {
        auto handler = ending ? listener->ended : listener->moved;
        if (handler) handler(touch);
      }
      break;
    }
  }
}

void Stage::keyPressed(int keyCode) {
  deliverKey(keyCode, true);
}

void Stage::keyReleased(int keyCode) {
  deliverKey(keyCode, false);
}

void Stage::deliverKey(int keyCode, bool pressed) {
  if (!takesInput()) return;
  Impl& s = *impl_;
  if (Overlay* overlay = activeOverlay(); overlay && overlay->offerKey(keyCode, pressed)) return;
  s.inputNodes.clear();
  collectInDrawingOrder(*s.running, s.inputNodes, false);
  s.offers.clear();
  for (auto it = s.inputNodes.rbegin(); it != s.inputNodes.rend(); ++it) {
    Node* n = *it;
    if (n->listenersPaused()) continue;
    for (std::size_t k = 0; k < n->keyListeners().size(); ++k)
      s.offers.push_back({n, 0, k});
  }
  for (std::size_t i = 0; i < s.offers.size(); ++i) {
    Impl::Offer offer = s.offers[i];
    if (offer.node->isDetached() || offer.node->listenersPaused()) continue;
    if (offer.index >= offer.node->keyListeners().size()) continue;
    const KeyListener& listener = offer.node->keyListeners()[offer.index];
    auto handler = pressed ? listener.pressed : listener.released;
    if (handler) handler(keyCode);
  }
}

}  // namespace eng
