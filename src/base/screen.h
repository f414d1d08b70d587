// What every screen class shares: the members touchPoint, visibleSize, scaleX and scaleY, the
// layer and scene factories, the conversion of a touch into the layer's space, and the pictures
// a screen keeps. Its nodes come from its layout rows (layout.h).
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"

namespace eng {
class ParticleSystem;
class Texture;
}  // namespace eng

namespace game {

class Screen : public eng::Layer {
 public:
  eng::Vec2 touchPoint;
  eng::Size visibleSize;
  float scaleX = 0;
  float scaleY = 0;

  // Layer factory: a new, built layer of T, or null when its build step failed.
  template <class T>
  static std::unique_ptr<T> createLayer() {
    std::unique_ptr<T> layer(new (std::nothrow) T());
    if (!layer || !layer->build()) return nullptr;
    return layer;
  }
  // Scene factory: a new scene holding a new layer of T as its only child (none when the
  // layer could not be built). A screen that lists the files of its build and first seconds
  // (`static ScreenFiles firstFiles()`) has their pictures asked for first, so that they are
  // decoded in that order while the switch fades and held while the screen lives.
  template <class T>
  static std::unique_ptr<eng::Scene> createScene() {
    auto scene = std::make_unique<eng::Scene>();
    if constexpr (requires { T::firstFiles().pictures; })
      scene->holdPictures(T::firstFiles().pictures);
    // A screen that lists what the screens it leads to show first (`nextFiles()`) has those
    // files read ahead, off the game's thread, so that the tap into one of them reads none.
    if constexpr (requires { T::nextFiles().pictures; })
      eng::TextureCache::instance().readAhead(T::nextFiles().pictures);
    if (auto layer = createLayer<T>()) scene->add(std::move(layer));
    return scene;
  }

  // The screen's build step: the engine's layer first, then everything the screen shows.
  // False only when the engine's layer could not be set up.
  virtual bool build() = 0;

  // A design point in this layer's space: (scaleX * x, scaleY * y).
  eng::Vec2 design(float x, float y) const { return {scaleX * x, scaleY * y}; }
  eng::Vec2 design(eng::Vec2 p) const { return design(p.x, p.y); }
  // A particle system named `name` at `at`, a point already in this layer's space.
  eng::ParticleSystem* addParticles(const std::string& name, const std::string& file, eng::Vec2 at,
                                    int z);
  // Asks for pictures that the screen swaps in later and holds them while it lives, so that they
  // are decoded before they are needed and the cache cannot let them go in between.
  void keepPictures(const std::vector<std::string>& files);

  // Handlers the listeners registered below call; every screen has its own.
  virtual bool onTouchBegan(const eng::Touch& touch) = 0;
  virtual void onTouchMoved(const eng::Touch& touch) = 0;
  virtual void onTouchEnded(const eng::Touch& touch) = 0;
  virtual void onKeyReleased(int keyCode) = 0;

 protected:
  // visibleSize := the visible size; scaleX := width / 768; scaleY := height / 1024.
  void readVisibleSize();
  // touchPoint := the touch's view location, converted to drawing space, then to this layer's.
  void setTouchPoint(const eng::Touch& touch);
  // A key-released listener on this layer that calls onKeyReleased.
  void registerKeyListener();
  // A one-touch-at-a-time, non-swallowing listener on this layer calling the three handlers.
  void registerTouchListener();

 private:
  std::vector<std::shared_ptr<const eng::Texture>> keptPictures_;
};

}  // namespace game
