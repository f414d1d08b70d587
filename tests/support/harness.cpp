// The game test harness: the headless host booted with fresh globals and the placeholder
// assets, touches given in the layer's space, and filtered views of the recorded events.
#include "harness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/host/headless/inspect.h"
#include "src/app/game_app.h"
#include "src/base/globals.h"
#include "src/base/navigation.h"

namespace testkit {

namespace {

using eng::headless::Event;

// An empty extra folder is left out rather than passed on as an empty path. The placeholders come
// last, so the extra folder is looked in before them.
std::vector<std::string> assetFolders(std::string extra) {
  std::vector<std::string> folders;
  if (!extra.empty()) folders.push_back(std::move(extra));
  folders.push_back(placeholderFolder());
  return folders;
}

// The picker returns a pointer to a string inside the event, or null to skip it, so it must take
// the event by reference. The strings are copied out, and a result stays valid after
// clearEvents().
template <class Pick>
std::vector<std::string> pick(const std::vector<Event>& events, Pick p) {
  std::vector<std::string> out;
  for (const Event& e : events)
    if (const std::string* s = p(e)) out.push_back(*s);
  return out;
}

}  // namespace

// The path is fixed at compile time, so the build has to define the macro.
std::string placeholderFolder() {
  return MAKEOVER_PLACEHOLDER_DIR;
}

Harness::Harness(eng::Size surfacePixels, std::string extraAssetFolder, eng::AppInitHook appInit)
    : host_(surfacePixels, assetFolders(std::move(extraAssetFolder))) {
  // Globals outlive a harness within one test process, so they are reset before the boot;
  // otherwise a game would start with what the previous test left.
  game::resetGlobals();
  host_.boot(appInit ? appInit : &app_init);
}

Harness::~Harness() = default;

void Harness::frames(int n) {
  host_.frames(n);
}
void Harness::wait(float seconds) {
  // Rounding matters: 1.05f * 60 comes to slightly under 63, and plain truncation would run 62
  // frames.
  host_.frames(static_cast<int>(std::lround(seconds * 60)));
}
// A 0.5 s fade is 30 frames; the rest covers the frame the switch waits for.
void Harness::settle() {
  host_.frames(40);
}

// Takes over the scene. The fade gets 40 frames and the slide 36, and the events are cleared last
// so that none from the arrival reach the test.
void Harness::enter(std::unique_ptr<eng::Scene> scene) {
  game::goTo(std::move(scene));
  settle();
  wait(0.6f);
  clearEvents();
}

void Harness::down(float x, float y, int id) {
  scenario_.down({x, y}, id);
}
void Harness::move(float x, float y, int id) {
  scenario_.move({x, y}, id);
}
void Harness::up(float x, float y, int id) {
  scenario_.up({x, y}, id);
}

void Harness::tap(float x, float y) {
  scenario_.tap({x, y});
}

void Harness::drag(float x1, float y1, float x2, float y2, int moves, int id) {
  scenario_.drag({x1, y1}, {x2, y2}, moves, id);
}

void Harness::key(int keyCode) {
  host_.key(keyCode);
}
void Harness::back() {
  host_.key(eng::kKeyBack);
}
void Harness::background() {
  host_.background();
}
void Harness::foreground() {
  host_.foreground();
}

// Asked afresh on each call, so the lookups by name follow a change of screen, while a pointer
// kept by a test does not.
eng::Layer* Harness::layer() const {
  return eng::headless::shownLayer();
}

// With no layer the name is empty, so a comparison fails in the test instead of crashing it.
std::string Harness::screenName() const {
  eng::Layer* l = layer();
  return l ? l->name() : std::string();
}

eng::Node* Harness::node(std::string_view name) const {
  eng::Layer* l = layer();
  return l ? l->findByName(name) : nullptr;
}

// A box at {100, 200} measuring 40 by 60 gives {120, 230}. A missing node is recorded as a
// failure, but the test goes on with a default point.
eng::Vec2 Harness::centreOf(std::string_view name) const {
  eng::Node* n = node(name);
  if (!n) {
    ADD_FAILURE() << "no node '" << name << "' on " << screenName();
    return {};
  }
  eng::Rect box = eng::headless::boxIn(*n, layer());
  return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

void Harness::tapNode(std::string_view name) {
  // Checked before centreOf, so a missing node gives one failure and no tap lands on the default
  // point.
  if (!node(name)) {
    ADD_FAILURE() << "cannot tap: no node '" << name << "' on " << screenName();
    return;
  }
  eng::Vec2 c = centreOf(name);
  tap(c.x, c.y);
}

const std::vector<Event>& Harness::events() const {
  return host_.events();
}
void Harness::clearEvents() {
  host_.clearEvents();
}

// A sound event carries its operation in name and its file in detail, so this matches "effect" and
// returns the detail.
std::vector<std::string> Harness::effects() const {
  return pick(events(), [](const Event& e) {
    return e.type == Event::Type::Sound && e.name == "effect" ? &e.detail : nullptr;
  });
}

std::vector<std::string> Harness::logs() const {
  return pick(events(),
              [](const Event& e) { return e.type == Event::Type::Log ? &e.name : nullptr; });
}

std::vector<std::string> Harness::javaCalls() const {
  return pick(events(),
              [](const Event& e) { return e.type == Event::Type::Java ? &e.name : nullptr; });
}

std::vector<std::string> Harness::screens() const {
  return pick(events(),
              [](const Event& e) { return e.type == Event::Type::Screen ? &e.name : nullptr; });
}

// Takes the name of each sound event, so an effect shows here as "effect" and not as its file.
std::vector<std::string> Harness::soundOps() const {
  return pick(events(),
              [](const Event& e) { return e.type == Event::Type::Sound ? &e.name : nullptr; });
}

}  // namespace testkit
