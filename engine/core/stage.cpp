// The stage: scenes, fades and the overlay, the frame step (callbacks, actions, updates, release
// of removed nodes) and the frame's draw list.
#include "stage.h"

#include <algorithm>
#include <cmath>

#include "stage_impl.h"
#include "texture.h"
#include "tree_walk.h"

namespace eng {

namespace {

// Each node drawn with its world transform. The transforms of the nodes being walked are kept
// one a level in storage that lasts from frame to frame; it grows only for a deeper tree.
struct DrawVisitor {
  std::vector<Affine>& worlds;
  DrawList& out;
  bool controls = true;         // false for a photo
  Affine* top = worlds.data();  // the transform of the node being walked

  Walk enter(const Node& n) {
    if (!n.isVisible() || (!controls && n.isControl())) return Walk::Past;
    if (top + 1 == worlds.data() + worlds.size()) {
      const std::size_t at = static_cast<std::size_t>(top - worlds.data());
      worlds.resize(worlds.size() * 2);
      top = worlds.data() + at;
    }
    top[1] = top[0] * n.parentTransform();
    ++top;
    return Walk::Into;
  }
  void visit(const Node& n) { n.draw(out, *top); }
  void leave(const Node&) { --top; }
};

}  // namespace

void collectInDrawingOrder(Node& root, std::vector<Node*>& out, bool visibleOnly) {
  struct Collect {
    std::vector<Node*>& out;
    bool visibleOnly;
    Walk enter(const Node& n) const {
      return n.isDetached() || (visibleOnly && !n.isVisible()) ? Walk::Past : Walk::Into;
    }
    void visit(Node& n) { out.push_back(&n); }
  } visitor{out, visibleOnly};
  walkTree(root, visitor);
}

Stage& Stage::instance() {
  // Never destroyed: scenes still running at exit must not outlive the log or audio they use.
  static Stage* stage = [] {
    auto* s = new Stage();
    s->impl_ = std::make_shared<Impl>();
    return s;
  }();
  return *stage;
}

void Stage::reset() {
  Impl& s = *impl_;
  // Moved out first: releasing a scene must not find the stage half torn down.
  std::unique_ptr<Scene> running = std::move(s.running);
  std::unique_ptr<Scene> outgoing = std::move(s.outgoing);
  std::unique_ptr<Scene> pending = std::move(s.pending);
  std::unique_ptr<Overlay> overlay = std::move(s.overlay);
  std::vector<std::unique_ptr<Node>> buried = std::move(s.buried);
  s.buried.clear();
  s.frameNodes.clear();
  s.inputNodes.clear();
  s.offers.clear();
  s.claims.clear();
  s.claimed.clear();
  s.pendingSeconds = 0;
  s.fadeElapsed = 0;
  s.fadeDuration = 0;
  s.purgeTextures = false;
  s.actionPass = 0;
  view_.reset();
  stats_ = true;
  frameTime_ = 1.0 / 60.0;
  framesRunning_ = true;
  paused_ = false;
  frames_ = 0;
  seedCounter_ = 0;
  shown_ = nullptr;
}

void Stage::setView(std::unique_ptr<View> view) {
  view_ = std::move(view);
}

Size Stage::visibleSize() const {
  return view_ ? view_->visibleSize() : surface_;
}

Vec2 Stage::visibleOrigin() const {
  return view_ ? view_->visibleOrigin() : Vec2{};
}

Vec2 Stage::surfaceToDesign(Vec2 viewPixels) const {
  if (view_) return view_->toDesign(viewPixels);
  return {viewPixels.x, surface_.height - viewPixels.y};
}

// --- scenes -------------------------------------------------------------------------------

void Stage::show(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  Impl& s = *impl_;
  // Buried rather than freed: this may be called from a handler of the scene it replaces.
  if (s.outgoing || s.running) s.purgeTextures = true;
  if (s.outgoing) bury(std::move(s.outgoing));
  if (s.running) bury(std::move(s.running));
  s.fadeElapsed = 0;
  s.fadeDuration = 0;
  s.claims.clear();
  s.running = std::move(scene);
  notifyShown();
}

void Stage::switchTo(std::unique_ptr<Scene> scene, float seconds) {
  if (!scene) return;
  Impl& s = *impl_;
  // The latest request wins; an earlier one never ran, but its builder may still hold pointers.
  if (s.pending) {
    s.purgeTextures = true;
    bury(std::move(s.pending));
  }
  s.pending = std::move(scene);
  s.pendingSeconds = seconds;
}

Scene* Stage::currentScene() const {
  return impl_->running.get();
}
Scene* Stage::outgoingScene() const {
  return impl_->outgoing.get();
}
Scene* Stage::pendingScene() const {
  return impl_->pending.get();
}
bool Stage::isFading() const {
  return impl_->outgoing != nullptr;
}

float Stage::fadeProgress() const {
  const Impl& s = *impl_;
  if (!s.outgoing || s.fadeDuration <= 0) return 0;
  return static_cast<float>(std::clamp(s.fadeElapsed / s.fadeDuration, 0.0, 1.0));
}

void Stage::applyPending() {
  Impl& s = *impl_;
  if (!s.pending || s.outgoing) return;  // a running fade finishes first
  std::unique_ptr<Scene> next = std::move(s.pending);
  s.claims.clear();
  if (!s.running || !(s.pendingSeconds > 0)) {
    if (s.running) {
      s.purgeTextures = true;
      bury(std::move(s.running));
    }
    s.running = std::move(next);
    notifyShown();
    return;
  }
  s.outgoing = std::move(s.running);
  s.running = std::move(next);
  s.fadeElapsed = 0;
  s.fadeDuration = s.pendingSeconds;
}

void Stage::advanceFade(double dt) {
  Impl& s = *impl_;
  if (!s.outgoing) return;
  s.fadeElapsed += dt;
  if (s.fadeElapsed < s.fadeDuration - 1e-6) return;
  s.outgoing.reset();
  s.purgeTextures = true;
  s.fadeElapsed = 0;
  s.fadeDuration = 0;
  s.claims.clear();
  notifyShown();
}

void Stage::setOverlay(std::unique_ptr<Overlay> overlay) {
  Impl& s = *impl_;
  // Buried rather than freed: this may be called from a handler of the overlay it replaces.
  if (s.overlay) bury(std::move(s.overlay));
  s.overlay = std::move(overlay);
  if (s.overlay && s.running && !s.outgoing) s.overlay->showScene(*s.running);
}

Scene* Stage::shownScene() const {
  if (Scene* pending = pendingScene()) return pending;
  return currentScene();
}

Layer* Stage::shownLayer() const {
  Scene* scene = shownScene();
  if (!scene || scene->childCount() == 0) return nullptr;
  return dynamic_cast<Layer*>(scene->childAt(0));
}

Overlay* Stage::overlay() const {
  return impl_->overlay.get();
}

Overlay* Stage::activeOverlay() const {
  const Impl& s = *impl_;
  if (!s.overlay || !s.overlay->isVisible() || s.outgoing) return nullptr;
  return s.overlay.get();
}

void Stage::notifyShown() {
  Scene* scene = impl_->running.get();
  if (!scene) return;
  if (Overlay* overlay = impl_->overlay.get()) overlay->showScene(*scene);
  if (!shown_) return;
  // A copy: the observer may replace itself.
  auto observer = shown_;
  observer(*scene);
}

// --- time ---------------------------------------------------------------------------------

void Stage::step(double dt) {
  if (!framesRunning_) return;
  if (!(dt > 0)) dt = 0;  // also NaN
  Impl& s = *impl_;
  ++frames_;
  applyPending();

  s.frameNodes.clear();
  if (s.running) collectInDrawingOrder(*s.running, s.frameNodes, false);
  if (s.outgoing) collectInDrawingOrder(*s.outgoing, s.frameNodes, false);
  if (s.overlay) collectInDrawingOrder(*s.overlay, s.frameNodes, false);
  // Callbacks asked for from here on wait for the next frame.
  for (Node* n : s.frameNodes)
    n->armCalls();

  if (!paused_) {
    float fdt = static_cast<float>(dt);
    for (Node* n : s.frameNodes) {
      if (!n->isDetached()) n->stepCalls(fdt);
    }
    s.actionPass = ++s.passCounter;
    for (Node* n : s.frameNodes) {
      if (!n->isDetached()) n->stepActions(fdt);
    }
    s.actionPass = 0;
    for (Node* n : s.frameNodes) {
      if (!n->isDetached() && n->isTicking()) n->tick(fdt);
    }
  }
  s.frameNodes.clear();

  s.freeing.swap(s.buried);
  s.freeing.clear();

  advanceFade(dt);
  TextureCache::instance().advanceFrame();
  if (s.purgeTextures && !s.outgoing) {
    s.purgeTextures = false;
    TextureCache::instance().trimToBudget();
  }
}

std::uint32_t Stage::nextSeed() {
  // A counter through a 64-bit mixer: the same order of systems gives the same seeds.
  std::uint64_t z = static_cast<std::uint64_t>(++seedCounter_) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

// --- drawing ------------------------------------------------------------------------------

void Stage::collectDrawList(DrawList& out, bool asShown) const {
  out.clear();
  const Impl& s = *impl_;
  float progress = fadeProgress();
  // Through black: the old scene while the black darkens, then the new one as it clears.
  const Scene* shown = s.outgoing && progress < 0.5f ? s.outgoing.get() : s.running.get();
  if (shown) drawRoot(*shown, out, asShown);
  if (const Overlay* overlay = activeOverlay(); overlay && asShown) drawRoot(*overlay, out, true);
  if (!s.outgoing) return;
  float darkness = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
  DrawQuad fade;
  Size size = visibleSize();
  Vec2 o = visibleOrigin();
  fade.corners[0] = o;
  fade.corners[1] = {o.x + size.width, o.y};
  fade.corners[2] = {o.x + size.width, o.y + size.height};
  fade.corners[3] = {o.x, o.y + size.height};
  fade.color = {0, 0, 0,
                static_cast<std::uint8_t>(std::lround(std::clamp(darkness, 0.0f, 1.0f) * 255))};
  out.push_back(fade);
}

void Stage::collectIncomingDrawList(DrawList& out) const {
  out.clear();
  const Impl& s = *impl_;
  if (s.outgoing && s.running && fadeProgress() < 0.5f) drawRoot(*s.running, out);
}

void Stage::drawRoot(const Node& root, DrawList& out, bool controls) const {
  std::vector<Affine>& worlds = impl_->drawWorlds;
  if (worlds.size() < 16) worlds.resize(16);
  worlds[0] = Affine{};
  DrawVisitor visitor{worlds, out, controls};
  walkTree(root, visitor);
}

// --- engine internals ---------------------------------------------------------------------

void Stage::bury(std::unique_ptr<Node> node) {
  if (!node) return;
  node->parent_ = nullptr;
  node->markDetached();
  impl_->buried.push_back(std::move(node));
}

std::uint64_t Stage::actionPass() const {
  return impl_->actionPass;
}

}  // namespace eng
