// Shared screen plumbing: visible size and scale factors, touch conversion, listeners and
// named-node helpers.
#include "screen.h"

#include "engine/core/particles.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"

namespace game {

// Gives a screen its scale factors, touch conversion and listeners. readVisibleSize must run
// before a layout is built, since both factors start at 0 and would collapse design points to the
// origin. The listeners forward to the screen's own virtual handlers, which can call setTouchPoint
// to refresh touchPoint before testing it.
void Screen::readVisibleSize() {
  visibleSize = eng::Stage::instance().visibleSize();
  scaleX = visibleSize.width / 768.0f;
  scaleY = visibleSize.height / 1024.0f;
}

void Screen::setTouchPoint(const eng::Touch& touch) {
  // Two steps: surface to design space, then through this layer's own transform.
  eng::Vec2 gl = eng::Stage::instance().surfaceToDesign(touch.surfacePoint);
  touchPoint = worldToLocal(gl);
}

void Screen::registerKeyListener() {
  eng::KeyListener keys;
  keys.released = [this](int keyCode) { onKeyReleased(keyCode); };
  addKeyListener(std::move(keys));
}

void Screen::registerTouchListener() {
  eng::TouchListener touches;
  touches.began = [this](const eng::Touch& t) { return onTouchBegan(t); };
  touches.moved = [this](const eng::Touch& t) { onTouchMoved(t); };
  touches.ended = [this](const eng::Touch& t) { onTouchEnded(t); };
  touches.swallow = false;
  addTouchListener(std::move(touches));
}

eng::ParticleSystem* Screen::addParticles(const std::string& name, const std::string& file,
                                          eng::Vec2 at, int z) {
  auto system = std::make_unique<eng::ParticleSystem>(file);
  system->setName(name);
  system->setPosition(at);
  return add(std::move(system), z);
}

// The shared pointers keep the textures alive; the list only grows until the screen is destroyed.
void Screen::keepPictures(const std::vector<std::string>& files) {
  for (const std::string& file : files)
    keptPictures_.push_back(eng::TextureCache::instance().load(file));
}

}  // namespace game
