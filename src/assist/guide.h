// What a player can know of the screen on show, read from the game's own tables and members: its
// tray pages, its tools (where a finger takes each and which point of it does the work), the
// errands that carry a visit to its timed shows, and how many of those shows have run.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {
class Layer;
class Node;
}  // namespace eng

namespace game::assist {

inline constexpr int kAnyPage = -1;

// A tool of the screen, on whatever tray page it lies.
struct Tool {
  const char* name = "";  // the node a finger takes it by, as the summary names it
  const eng::Node* handle = nullptr;
  int page = kAnyPage;
  // From the finger to the point whose place the game tests, in the layer's units: a probe
  // that follows the finger at an offset, or (0, 0) when the finger or the tool itself counts.
  eng::Vec2 workingPoint{};
};

// One gesture of an errand: a tap on `handle`, or a drag that takes the tool by its handle and
// brings its working point onto each target in turn.
struct Step {
  const eng::Node* handle = nullptr;
  int page = kAnyPage;  // the tray page on which the handle answers
  bool drag = false;
  eng::Vec2 workingPoint{};
  std::vector<const eng::Node*> targets;
  int strokes = 1;  // moves over each target that its work takes
  // Reaching the first target starts a show that takes the touch away: the drag ends there.
  bool firstTargetOnly = false;
  // The errand is over once this step has been sent (its effect is not visible in the state).
  bool last = false;
};

// The timed shows, in the order the summary lists them.
inline constexpr std::array<const char*, 4> kShows = {"squeeze", "steam", "cucumbers' watch",
                                                      "creams' watch"};

// The state of the screen on show that the monkey counts.
struct Glance {
  const char* screen = "";  // empty: a screen the guide does not know
  int page = kAnyPage;
  const char* heldTool = "";  // empty when none
  bool hasShows = false;
  std::array<int, kShows.size()> showsRun{};  // finished by this scene so far
};

Glance glance(const eng::Layer& layer);

// Every tool of the screen, its tray arrows (null where it has none) and the range of its pages.
struct Tray {
  std::vector<Tool> tools;
  // Nodes besides the handles that take a touch meant for a tool (a jar that gives its applier).
  std::vector<const eng::Node*> alsoTaking;
  const eng::Node* next = nullptr;
  const eng::Node* previous = nullptr;
  int firstPage = kAnyPage;
  int lastPage = kAnyPage;
};
Tray tray(const eng::Layer& layer);

// A place the tool in the hand works on, and the moves over it that its work takes.
struct Place {
  const eng::Node* node = nullptr;
  int strokes = 1;
};
// What the held tool can still work on (none when no tool is held), and the offset from the
// finger to the point of the tool that must meet them.
std::vector<Place> heldToolPlaces(const eng::Layer& layer, eng::Vec2& workingPoint);

// The screen's errands: each is a chain of steps that ends in a show or a finished look.
int errandCount(const eng::Layer& layer);
const char* errandName(const eng::Layer& layer, int errand);
// How many variants an errand has (the look to choose); the caller draws one.
int errandChoices(const eng::Layer& layer, int errand);
// The errand's next step against the screen as it is now; none when nothing is left to do.
std::optional<Step> nextStep(eng::Layer& layer, int errand, int choice);

}  // namespace game::assist
