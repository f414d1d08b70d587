// Boots the whole game on the headless host for a test and gives it fingers, a clock and eyes:
// touches in the running layer's space, frames, node lookup by name and the recorded events.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/host/headless/headless_host.h"
#include "tools/scenario/scenario.h"

namespace eng {
class Node;
class Layer;
class Scene;
}  // namespace eng

namespace testkit {

class Harness {
 public:
  // Resets the game's globals, then boots the game on a surface of the given pixels with the
  // placeholder assets (plus `extraAssetFolder`, searched first, when not empty), through the
  // game's app-init hook or the one given (the player's, with the photo overlay).
  explicit Harness(eng::Size surfacePixels = {768, 1024}, std::string extraAssetFolder = "",
                   eng::AppInitHook appInit = nullptr);
  ~Harness();

  void frames(int n);
  void wait(float seconds);  // round(seconds * 60) frames
  // Lets any fade finish (30 frames and a few more).
  void settle();
  // Goes straight to a new scene, past its fade and the settings column's slide, with the
  // events so far cleared.
  void enter(std::unique_ptr<eng::Scene> scene);

  // Points are in the running layer's space (what touchPoint will hold), played as the
  // scenario runner plays a script's touches.
  void down(float x, float y, int id = 0);
  void move(float x, float y, int id = 0);
  void up(float x, float y, int id = 0);
  void tap(float x, float y);
  void drag(float x1, float y1, float x2, float y2, int moves, int id = 0);
  void key(int keyCode);
  void back();
  void background();
  void foreground();

  // The running layer (during a fade, the incoming one) and its class name.
  eng::Layer* layer() const;
  template <class T>
  T* screen() const {
    return dynamic_cast<T*>(layer());
  }
  std::string screenName() const;
  // A node of the running layer by its name ("soapMask", "cuts[3]"); null when none.
  eng::Node* node(std::string_view name) const;
  // The centre of a node's bounding box, in the layer's space.
  eng::Vec2 centreOf(std::string_view name) const;
  // Taps the centre of a named node.
  void tapNode(std::string_view name);

  const std::vector<eng::headless::Event>& events() const;
  void clearEvents();
  // Filtered views of the events since the last clearEvents().
  std::vector<std::string> effects() const;    // files of "effect" sounds, in order
  std::vector<std::string> logs() const;       // texts of log lines
  std::vector<std::string> javaCalls() const;  // method names
  std::vector<std::string> screens() const;    // screen events
  std::vector<std::string> soundOps() const;   // every sound operation name, in order

  eng::headless::HeadlessHost& host() { return host_; }

 private:
  eng::headless::HeadlessHost host_;
  makeover::Scenario scenario_{host_};
};

// The folder the build writes the placeholder pictures, particle files and sounds to.
std::string placeholderFolder();

}  // namespace testkit
