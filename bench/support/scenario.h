// The busy states the benchmarks measure, each reached by playing the game from its launch
// through a scenario script, as a child would play it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testkit {
class Harness;
}

namespace eng {
class Node;
class ParticleSystem;
class Scene;
}  // namespace eng

namespace bench {

struct BusyState {
  const char* name = "";    // the benchmark's argument name
  const char* screen = "";  // the screen's class name, checked once the script has run
  const char* script = "";  // relative to the source tree
};

// The title with its stars, the activity select, the spa after a full play-through, the
// make-up table after a look in all eight categories, the wardrobe after fifty taps.
const std::vector<BusyState>& busyStates();
const BusyState* findBusyState(const std::string& name);

// Runs a scenario script on the game the harness booted. Every frame goes through `frame`
// (by default one stage step), so a caller can time each. Queries (dump, tree, screen,
// globals, screenshot, echo) are skipped. False with a reason when the file cannot be read or
// a line is not a command.
bool runScript(testkit::Harness& harness, const std::string& path, std::string& why,
               const std::function<void()>& frame = {});

// Plays the game to `state`; false with a reason when the script no longer gets there.
bool reachBusyState(testkit::Harness& harness, const BusyState& state, std::string& why,
                    const std::function<void()>& frame = {});

// The five screens and their scene factories, in the order a first tour meets them.
struct ScreenEntry {
  const char* name = "";
  std::unique_ptr<eng::Scene> (*create)() = nullptr;
};
const std::vector<ScreenEntry>& screens();

std::vector<eng::ParticleSystem*> particleSystems(eng::Node& root);

// Peak and current resident memory of this process, in KiB (from /proc/self/status).
long peakResidentKiB();
long residentKiB();

}  // namespace bench
