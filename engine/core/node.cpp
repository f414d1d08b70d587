// The node tree: ownership, z-ordering, transforms, and each node's actions, keyed one-shot
// callbacks and input listeners.
#include "node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "action.h"
#include "scene.h"
#include "stage.h"
#include "tree_walk.h"

namespace eng {

namespace {

// Arrival numbers break z-order ties; listener ids name listeners across events. Both are
// process-wide so that no two nodes or listeners ever share one.
std::uint64_t nextArrival = 0;
std::uint64_t nextListenerId = 0;

}  // namespace

Node::Node() = default;
Node::~Node() = default;

// --- tree ---------------------------------------------------------------------------------

void Node::adopt(std::unique_ptr<Node> child, int z) {
  if (!child) return;
  // A node has one owner: one that already has a parent, or that the stage holds after its
  // removal, or that holds this node itself, would be owned twice.
  ENGINE_INVARIANT(!child->parent_ && !child->detached_, "a node added twice");
  ENGINE_INVARIANT(
      [&] {
        for (const Node* n = this; n; n = n->parent_)
          if (n == child.get()) return false;
        return true;
      }(),
      "a node added below itself");
  child->parent_ = this;
  child->z_ = z;
  child->arrival_ = ++nextArrival;
  // The newest arrival goes after every child of the same z-order.
  auto at = std::find_if(children_.begin(), children_.end(),
                         [z](const std::unique_ptr<Node>& c) { return c->depth() > z; });
  Node* raw = child.get();
  children_.insert(at, std::move(child));
  if (detached_) raw->markDetached();
}

void Node::remove() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
  parent_ = nullptr;
  if (it == siblings.end()) return;
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  // Burying marks the subtree detached and frees it between frames, so a handler of this node
  // that removes it may still finish running.
  Stage::instance().bury(std::move(self));
}

void Node::markDetached() {
  forEachNode(*this, [](Node& n) { n.detached_ = true; });
}

void Node::setDepth(int z) {
  if (z == z_) return;
  z_ = z;
  arrival_ = ++nextArrival;
  if (parent_) parent_->sortChildren();
}

void Node::sortChildren() {
  std::sort(children_.begin(), children_.end(),
            [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
              return a->z_ < b->z_ || (a->z_ == b->z_ && a->arrival_ < b->arrival_);
            });
}

Node* Node::findByName(std::string_view name) {
  Node* found = nullptr;
  forEachNode(*this, [&](Node& n) {
    if (n.name_ != name) return Walk::Into;
    found = &n;
    return Walk::Stop;
  });
  return found;
}

// --- geometry -----------------------------------------------------------------------------

Affine Node::parentTransform() const {
  float cosR = 1, sinR = 0;
  if (rotation_ != 0) {
    double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    cosR = static_cast<float>(std::cos(radians));
    sinR = static_cast<float>(std::sin(radians));
  }
  // Clockwise rotation in a y-up space, then the per-axis scale, around the anchor.
  Affine m;
  m.a = cosR * scale_.x;
  m.b = -sinR * scale_.x;
  m.c = sinR * scale_.y;
  m.d = cosR * scale_.y;
  float ax = -anchor_.x * size_.width;
  float ay = -anchor_.y * size_.height;
  m.tx = position_.x + m.a * ax + m.c * ay;
  m.ty = position_.y + m.b * ax + m.d * ay;
  return m;
}

Affine Node::worldTransform() const {
  Affine m = parentTransform();
  for (const Node* p = parent_; p; p = p->parent_)
    m = p->parentTransform() * m;
  return m;
}

Vec2 Node::worldToLocal(Vec2 world) const {
  return worldTransform().inverted().apply(world);
}

Vec2 Node::localToWorld(Vec2 local) const {
  return worldTransform().apply(local);
}

Rect Node::box() const {
  return parentTransform().applyToRect({{0, 0}, size_});
}

Rect Node::boxIn(const Node* space) const {
  const Affine world = worldTransform();
  const Vec2 corners[4] = {
      {0, 0}, {size_.width, 0}, {size_.width, size_.height}, {0, size_.height}};
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = world.apply(corners[i]);
    if (space) p = space->worldToLocal(p);
    minX = i == 0 ? p.x : std::min(minX, p.x);
    maxX = i == 0 ? p.x : std::max(maxX, p.x);
    minY = i == 0 ? p.y : std::min(minY, p.y);
    maxY = i == 0 ? p.y : std::max(maxY, p.y);
  }
  return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

// --- look ---------------------------------------------------------------------------------

void Node::setOpacity(int opacity) {
  opacity_ = static_cast<std::uint8_t>(std::clamp(opacity, 0, 255));
}

// --- actions ------------------------------------------------------------------------------

void Node::play(std::unique_ptr<Action> action) {
  if (!action) return;
  action->start(this);
  action->startedInPass_ = Stage::instance().actionPass();
  actions_.push_back(std::move(action));
}

void Node::stopActions() {
  ++actionEpoch_;
  // While this node's actions are being stepped, the running one must outlive its own call; the
  // epoch change already keeps every stopped action from doing anything more.
  if (!steppingActions_) actions_.clear();
}

std::size_t Node::actionCount() const {
  return static_cast<std::size_t>(std::count_if(
      actions_.begin(), actions_.end(),
      [](const std::unique_ptr<Action>& a) { return a->targetAlive() && !a->isDone(); }));
}

void Node::stepActions(float dt) {
  if (detached_ || actions_.empty()) return;
  std::uint64_t pass = Stage::instance().actionPass();
  steppingActions_ = true;
  // Actions started meanwhile are appended; they wait for the next pass.
  std::size_t count = actions_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Action* a = actions_[i].get();
    if (pass != 0 && a->startedInPass_ == pass) continue;
    if (!a->targetAlive() || a->isDone()) continue;
    a->step(dt);
    if (detached_) break;
  }
  steppingActions_ = false;
  std::erase_if(actions_,
                [](const std::unique_ptr<Action>& a) { return !a->targetAlive() || a->isDone(); });
}

// --- one-shot callbacks -------------------------------------------------------------------

void Node::callLater(std::string key, float delay, std::function<void()> fn) {
  if (isCallPending(key)) return;
  Scheduled s;
  s.key = std::move(key);
  s.delay = delay > 0 ? delay : 0;  // also turns NaN into 0
  s.fn = std::move(fn);
  scheduled_.push_back(std::move(s));
}

bool Node::isCallPending(std::string_view key) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(),
                     [key](const Scheduled& s) { return s.key == key; });
}

void Node::armCalls() {
  for (Scheduled& s : scheduled_)
    s.armed = true;
}

void Node::stepCalls(float dt) {
  if (detached_) return;
  for (std::size_t i = 0; i < scheduled_.size();) {
    Scheduled& s = scheduled_[i];
    if (!s.armed) {
      ++i;
      continue;
    }
    s.elapsed += dt;
    if (s.elapsed < static_cast<double>(s.delay) - 1e-6) {
      ++i;
      continue;
    }
    // Taken out before the call: the callback may schedule, unschedule or remove this node.
    std::function<void()> fn = std::move(s.fn);
    scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
    if (fn) fn();
    if (detached_) return;
  }
}

void Node::tick(float) {}

// --- input --------------------------------------------------------------------------------

void Node::addTouchListener(TouchListener listener) {
  // Nothing of a released node runs again, so a listener added to one is a fault of the caller.
  ENGINE_INVARIANT(!detached_, "a listener added to a released node");
  touchListeners_.push_back({++nextListenerId, std::move(listener)});
}

void Node::addKeyListener(KeyListener listener) {
  ENGINE_INVARIANT(!detached_, "a listener added to a released node");
  keyListeners_.push_back(std::move(listener));
}

void Node::draw(DrawList&, const Affine&) const {}

}  // namespace eng
