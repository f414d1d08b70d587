// The stage runs the game: it owns the running scene and the overlay above it, swaps scenes
// through fades, steps time, routes input to listeners, and builds the list of what a frame
// draws. One per process; hosts feed it frames and input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "draw_list.h"
#include "geometry.h"
#include "input.h"
#include "view.h"

namespace eng {

class Layer;
class Node;
class Overlay;
class Scene;

class Stage {
 public:
  static Stage& instance();
  // Drops scenes, view and state so that tests can boot the game again in one process.
  void reset();

  // --- set-up by the host -----------------------------------------------------------------
  // Size in pixels of the surface a new View gets.
  void setSurfaceSize(Size pixels) { surface_ = pixels; }
  Size surfaceSize() const { return surface_; }

  // --- set-up by the game -----------------------------------------------------------------
  View* view() const { return view_.get(); }
  void setView(std::unique_ptr<View> view);
  void showFrameStats(bool on) { stats_ = on; }
  bool frameStatsShown() const { return stats_; }
  void setFrameTime(double seconds) { frameTime_ = seconds; }
  double frameTime() const { return frameTime_; }
  // Visible size and origin of the view's design resolution (design units).
  Size visibleSize() const;
  Vec2 visibleOrigin() const;
  Vec2 surfaceToDesign(Vec2 viewPixels) const;

  // --- scenes -----------------------------------------------------------------------------
  void show(std::unique_ptr<Scene> scene);
  // Replaces the running scene through a fade through black of `seconds`. Takes effect between
  // frames; no touch and no key reaches either scene until the fade has ended, and the old
  // scene is released then, with every cached picture that the new one does not use. A request
  // made while a fade runs waits for it to end.
  void switchTo(std::unique_ptr<Scene> scene, float seconds);
  // The scene being shown; during a fade the incoming one.
  Scene* currentScene() const;
  // During a fade, the outgoing scene; otherwise null.
  Scene* outgoingScene() const;
  // A scene asked for but not yet started (the switch happens at the next frame).
  Scene* pendingScene() const;
  // The scene a touch or a query is for now: a switch asked for wins over the running scene, so
  // that what drives the game sees the screen it asked for as soon as it asked.
  Scene* shownScene() const;
  // That scene's screen, its first child when that is a layer; else null.
  Layer* shownLayer() const;
  bool isFading() const;
  // 0..1 of the fade's progress (0 when none runs).
  float fadeProgress() const;
  // Called with a scene when it becomes the running one: at show and when a fade ends.
  void setSceneShownObserver(std::function<void(Scene&)> observer) { shown_ = std::move(observer); }

  // --- the overlay ------------------------------------------------------------------------
  // One tree kept beside the scenes: stepped with them, drawn over the running scene, offered
  // every touch and key before it (a touch it claims with a swallowing listener never reaches
  // the scene), and told when a scene becomes the running one (at once, when one runs now).
  // It rests while a fade runs, and a hidden overlay takes nothing. Replacing it frees the old
  // one between frames.
  void setOverlay(std::unique_ptr<Overlay> overlay);
  Overlay* overlay() const;

  // --- time -------------------------------------------------------------------------------
  void stopFrames() { framesRunning_ = false; }
  void startFrames() { framesRunning_ = true; }
  bool framesRunning() const { return framesRunning_; }
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // One frame of dt seconds: the pending switch, scheduled callbacks, actions, per-frame
  // updates, release of removed nodes, the fade, and once a scene has gone, the purge of the
  // pictures that nothing on show holds any more. Does nothing while the animation is stopped;
  // while paused, only the fade and the switch move.
  void step(double dt);
  std::uint64_t frameCount() const { return frames_; }
  // Seeds for particle systems, deterministic in the order systems are made.
  std::uint32_t nextSeed();

  // --- input from the host ----------------------------------------------------------------
  // Points are surface pixels with a top-left origin. Dropped during a fade. A touch that
  // begins while kMaxHeldTouches others are held by listeners goes to nobody (a real screen
  // reports at most ten fingers), so that each touch costs the same however many come.
  void touchDown(int id, Vec2 viewPixels);
  static constexpr int kMaxHeldTouches = 20;
  void touchMove(int id, Vec2 viewPixels);
  void touchUp(int id, Vec2 viewPixels);
  void keyPressed(int keyCode);
  void keyReleased(int keyCode);

  // --- drawing ----------------------------------------------------------------------------
  // Everything the frame shows, in drawing order: the scene, the overlay, the fade's black
  // quad. With `asShown` false it is the frame as a photo holds it: the scene without its
  // controls (Node::isControl) and without the overlay.
  void collectDrawList(DrawList& out, bool asShown = true) const;
  // While a fade has yet to reach its middle, what the incoming scene would draw now (empty
  // otherwise), so that a host can have its pictures ready for when it shows.
  void collectIncomingDrawList(DrawList& out) const;

  // --- engine internals -------------------------------------------------------------------
  // Nodes detached during a frame wait here until it is safe to free them.
  void bury(std::unique_ptr<Node> node);
  // Non-zero only while the frame's action pass runs: that pass's number.
  std::uint64_t actionPass() const;

 private:
  Stage() = default;
  struct Impl;
  bool takesInput() const;
  // The overlay when it may be drawn and touched now, else null.
  Overlay* activeOverlay() const;
  void applyPending();
  void advanceFade(double dt);
  // One tree (a scene, the overlay) into the draw list, with the frame's reused transforms.
  void drawRoot(const Node& root, DrawList& out, bool controls = true) const;
  void notifyShown();
  void deliverClaimed(int id, Vec2 viewPixels, bool ending);
  void deliverKey(int keyCode, bool pressed);
  std::unique_ptr<View> view_;
  Size surface_{768, 1024};
  bool stats_ = true;
  double frameTime_ = 1.0 / 60.0;
  bool framesRunning_ = true;
  bool paused_ = false;
  std::uint64_t frames_ = 0;
  std::uint32_t seedCounter_ = 0;
  std::function<void(Scene&)> shown_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace eng
