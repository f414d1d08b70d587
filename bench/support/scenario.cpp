// Scenario scripts played on the test harness, the table of busy states, and small readings of
// the process that several benchmarks share.
#include "scenario.h"

#include <fstream>

#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/tree_walk.h"
#include "src/app/hello_world.h"
#include "src/app/level_screen.h"
#include "src/base/globals.h"
#include "src/dressup/dress_up_scene.h"
#include "src/makeup/make_up_scene.h"
#include "src/spa/spa_scene.h"
#include "tests/support/harness.h"
#include "tools/scenario/scenario.h"

#ifndef MAKEOVER_SOURCE_DIR
// Prefixed to each script's path; with this fallback the scripts are found only when the program
// runs from the source root.
#define MAKEOVER_SOURCE_DIR "."
#endif

namespace bench {

namespace {

// What each busy state must show once its script has run, beyond being on its screen.
bool checkState(const BusyState& state, std::string& why) {
  // Only the make-up state has a further condition: each listed global must be nonzero, so a
  // single category left at 0 fails the whole state.
  if (std::string(state.name) == "makeup") {
    const int looks[] = {BRIDGE_HAIR,    BRIDGE_EYES,    BRIDGE_EYELINER, BRIDGE_EYESHADOW,
                         BRIDGE_EYELESH, BRIDGE_EYEBROW, BRIDGE_BLUZER,   BRIDGE_LIPS};
    for (int look : looks) {
      if (look == 0) {
        why = "the make-up script no longer chooses a look in every category";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Built on the first call and kept until exit, so pointers to its entries stay valid while
// registered benchmarks hold them.
const std::vector<BusyState>& busyStates() {
  static const std::vector<BusyState> states = {
      {"title", "HelloWorld", "bench/scenarios/title_stars.script"},
      {"select", "Level_Screen", "bench/scenarios/activity_select.script"},
      {"spa", "SpaScene", "scripts/spa.script"},
      {"makeup", "MakeUpScene", "bench/scenarios/makeup_look.script"},
      {"wardrobe", "DressUpScene", "bench/scenarios/wardrobe_taps.script"},
  };
  return states;
}

// Matches the whole name exactly and gives null for an unknown one, so check names that come from
// outside the table before dereferencing.
const BusyState* findBusyState(const std::string& name) {
  for (const BusyState& s : busyStates())
    if (name == s.name) return &s;
  return nullptr;
}

// Stops at the first line that fails, leaving the harness wherever the earlier lines brought it;
// `why` is written only on failure.
bool runScript(testkit::Harness& h, const std::string& path, std::string& why,
               const std::function<void()>& frame) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  makeover::Scenario scenario(h.host());
  if (frame) scenario.setFrameStep(frame);
  makeover::ScriptReader reader(in);
  makeover::ParsedLine line;
  while (reader.next(line)) {
    std::string error = line.error;
    // A line that did not parse is never run, since the test short-circuits and its parse error is
    // what gets reported.
    if (line.kind == makeover::ParsedLine::Kind::Error || !scenario.run(line.command, error)) {
      why = path + " line " + std::to_string(line.line) + ": " + error;
      return false;
    }
    // Recorded events are not what is measured; unkept, they cannot grow without bound.
    h.clearEvents();
  }
  // The loop also ends when reading breaks off, so without this check a truncated script would
  // pass as complete.
  if (reader.readFailed()) {
    why = "cannot read " + path;
    return false;
  }
  return true;
}

bool reachBusyState(testkit::Harness& h, const BusyState& state, std::string& why,
                    const std::function<void()>& frame) {
  if (!runScript(h, std::string(MAKEOVER_SOURCE_DIR) + "/" + state.script, why, frame))
    return false;
  // A script can run without an error and still finish on another screen, which would measure the
  // wrong scene.
  if (h.screenName() != state.screen) {
    why = std::string(state.script) + " ends on '" + h.screenName() + "', not on " + state.screen;
    return false;
  }
  return checkState(state, why);
}

// The order is relied on: the memory benchmark's tour picks screens by index, so its sixth step,
// 4, must stay the wardrobe.
const std::vector<ScreenEntry>& screens() {
  static const std::vector<ScreenEntry> all = {
      {"title", &game::HelloWorld::createScene},      {"select", &game::Level_Screen::createScene},
      {"spa", &game::SpaScene::createScene},          {"makeup", &game::MakeUpScene::createScene},
      {"wardrobe", &game::DressUpScene::createScene},
  };
  return all;
}

// The pointers are borrowed from the tree and dangle once their nodes are destroyed.
std::vector<eng::ParticleSystem*> particleSystems(eng::Node& root) {
  std::vector<eng::ParticleSystem*> out;
  eng::forEachNode(root, [&out](eng::Node& n) {
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(&n)) out.push_back(p);
  });
  return out;
}

namespace {

long statusField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    // For "VmHWM:   5120 kB", stol skips the blanks after the colon and stops at the unit, giving
    // 5120.
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  // Reached when the file cannot be opened, as on systems without /proc, or lacks the field.
  return -1;
}

}  // namespace

long peakResidentKiB() {
  return statusField("VmHWM");
}

long residentKiB() {
  return statusField("VmRSS");
}

}  // namespace bench
