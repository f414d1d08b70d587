// The node tree. A node owns its children; everything else holds plain, non-owning pointers.
// Removing a node (or releasing its scene) stops its actions, its scheduled callbacks and its
// listeners at once, so nothing ever runs on a node that is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "draw_list.h"
#include "geometry.h"
#include "input.h"

namespace eng {

class Action;

class Node {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree -------------------------------------------------------------------------------
  // Children are kept in drawing order: by z-order, equal z-orders in the order added.
  template <class T>
  T* add(std::unique_ptr<T> child, int z = 0) {
    T* raw = child.get();
    adopt(std::unique_ptr<Node>(std::move(child)), z);
    return raw;
  }
  // Detaches this node from its parent now; its memory is released between frames.
  void remove();
  void setDepth(int z);
  int depth() const { return z_; }
  Node* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Node* childAt(std::size_t i) const { return children_[i].get(); }
  // First node of this subtree (itself included) carrying `name`, depth first in drawing order.
  Node* findByName(std::string_view name);

  // --- geometry ---------------------------------------------------------------------------
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 position() const { return position_; }
  void setScale(float s) { scale_ = {s, s}; }
  void setScale(float sx, float sy) { scale_ = {sx, sy}; }
  Vec2 scale() const { return scale_; }  // per axis
  // Degrees, clockwise.
  void setRotation(float degrees) { rotation_ = degrees; }
  float rotation() const { return rotation_; }
  void setAnchor(Vec2 a) { anchor_ = a; }
  Vec2 anchor() const { return anchor_; }
  void setSize(Size s) { size_ = s; }
  Size size() const { return size_; }

  // Content space (origin at the content's lower-left corner) to the parent's space.
  Affine parentTransform() const;
  Affine worldTransform() const;
  Vec2 worldToLocal(Vec2 world) const;
  Vec2 localToWorld(Vec2 local) const;
  // Box around the anchored, scaled and rotated content rectangle, in the parent's space.
  Rect box() const;
  // The box around the content rectangle after every transform up to the world, in `space`'s
  // own coordinates (world coordinates when `space` is null): where a node stands as seen from
  // outside its tree.
  Rect boxIn(const Node* space) const;

  // --- look -------------------------------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }  // a hidden node hides its whole subtree
  bool isVisible() const { return visible_; }
  // A control (a button, a tray, a menu) is drawn and touched like any node, but it and its
  // subtree are left out of a photo: a photo holds the look, not the means of making it.
  void setControl(bool c) { control_ = c; }
  bool isControl() const { return control_; }
  void setOpacity(int opacity);  // clamped to 0..255
  std::uint8_t opacity() const { return opacity_; }
  void setColor(Color3 c) { color_ = c; }
  Color3 color() const { return color_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }

  // --- actions ----------------------------------------------------------------------------
  // Starts at once, alongside any action already running on this node.
  void play(std::unique_ptr<Action> action);
  void stopActions();
  std::size_t actionCount() const;

  // --- one-shot callbacks -----------------------------------------------------------------
  // Runs `fn` once after `delay` seconds of frames (0: on the next frame). Asking again with
  // the key of a callback that has not run yet adds no second run.
  void callLater(std::string key, float delay, std::function<void()> fn);
  bool isCallPending(std::string_view key) const;

  // --- per-frame update -------------------------------------------------------------------
  // Nodes that need a tick every frame (particle systems) turn it on.
  void setTicking(bool on) { ticking_ = on; }
  bool isTicking() const { return ticking_; }
  virtual void tick(float dt);

  // --- input ------------------------------------------------------------------------------
  void addTouchListener(TouchListener listener);
  void addKeyListener(KeyListener listener);
  // Pauses or resumes this node's own listeners (not its children's).
  void pauseListeners() { listenersPaused_ = true; }
  void resumeListeners() { listenersPaused_ = false; }
  bool listenersPaused() const { return listenersPaused_; }

  // --- inspection and drawing -------------------------------------------------------------
  // "node", "layer", "overlay", "sprite", "menu", "item" or "particles".
  virtual const char* kind() const { return "node"; }
  // Appends this node's own quads (not its children's), given its node-to-world transform.
  virtual void draw(DrawList& out, const Affine& world) const;

  // --- engine internals -------------------------------------------------------------------
  struct TouchEntry {
    std::uint64_t id = 0;
    TouchListener listener;
  };
  struct Scheduled {
    std::string key;
    float delay = 0;
    double elapsed = 0;
    bool armed = false;  // false until the first frame after it was asked for
    std::function<void()> fn;
  };
  const std::vector<TouchEntry>& touchListeners() const { return touchListeners_; }
  const std::vector<KeyListener>& keyListeners() const { return keyListeners_; }
  // One frame of this node's callbacks and actions (the stage calls these).
  void stepCalls(float dt);
  void stepActions(float dt);
  // Arms every callback asked for so far; the stage does it at the start of each frame, so a
  // callback asked for during a frame starts counting on the next one.
  void armCalls();
  // Changes each time all actions are stopped; an action started before that no longer runs.
  std::uint64_t actionEpoch() const { return actionEpoch_; }
  // Set when the node leaves the tree: nothing of it runs any more.
  bool isDetached() const { return detached_; }

 private:
  void adopt(std::unique_ptr<Node> child, int z);
  void markDetached();
  void sortChildren();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  int z_ = 0;
  std::uint64_t arrival_ = 0;
  Vec2 position_;
  Vec2 scale_{1, 1};
  float rotation_ = 0;
  Vec2 anchor_;
  Size size_;
  bool visible_ = true;
  bool control_ = false;
  std::uint8_t opacity_ = 255;
  Color3 color_;
  int tag_ = -1;
  std::string name_;
  std::vector<std::unique_ptr<Action>> actions_;
  std::vector<Scheduled> scheduled_;
  std::vector<TouchEntry> touchListeners_;
  std::vector<KeyListener> keyListeners_;
  bool listenersPaused_ = false;
  bool ticking_ = false;
  bool detached_ = false;
  bool isScene_ = false;
  std::uint64_t actionEpoch_ = 0;
  bool steppingActions_ = false;

  friend class Scene;
  friend class Stage;
};

}  // namespace eng
