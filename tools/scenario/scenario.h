// Scenario scripts played on the headless host: the one interpreter that the runner, the
// benchmarks and the game tests share, so that a tap, a drag or a wait means the same to all of
// them. Points are in the shown screen's layer space; a whole script is held to a budget.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "script.h"

namespace eng::headless {
class HeadlessHost;
}

namespace makeover {

// What is left for a script to spend; a command that would go past it does not run at all.
struct ScriptBudget {
  std::uint64_t frames = kMaxScriptFrames;
  std::uint64_t commands = kMaxScriptCommands;
  std::uint64_t screenshots = kMaxScriptScreenshots;

  // For runs that bound themselves (the monkey counts its events).
  static ScriptBudget unlimited() { return {UINT64_MAX, UINT64_MAX, UINT64_MAX}; }
};

class Scenario {
 public:
  explicit Scenario(eng::headless::HeadlessHost& host, ScriptBudget budget = {});

  // One frame; one plain host step unless set (the benchmarks time every frame through it).
  void setFrameStep(std::function<void()> step);
  // Answers the queries (dump, tree, screen, globals, screenshot, echo) and the commands that
  // need the game's overlay (photo, overlay); without one they are skipped.
  void setQueryHandler(std::function<void(const Command&)> answer);
  // Asked between the runs of a repeat, the frames of a wait and the moves of a drag: once it
  // says the run is over (its output has reached its cap or cannot be written), the rest of the
  // command is not run.
  void setStopCheck(std::function<bool()> stopped);

  // Runs a command as many times as its repeats say. False with a reason when that would spend
  // more frames or commands than are left; then none of it runs.
  bool run(const Command& c, std::string& error);

  // The single steps, which the game tests call one by one.
  void frames(std::int64_t n);
  void down(Point p, int id = 0);
  void move(Point p, int id = 0);
  void up(Point p, int id = 0);
  void tap(Point p);
  // Down at `from`, `moves` evenly spaced moves that end exactly on `to`, up at `to`.
  void drag(Point from, Point to, std::int64_t moves, int id = 0);

 private:
  void runOnce(const Command& c);
  bool stopped() const { return stopped_ && stopped_(); }

  eng::headless::HeadlessHost& host_;
  ScriptBudget left_;
  std::function<void()> step_;
  std::function<void(const Command&)> answer_;
  std::function<bool()> stopped_;
};

// Reads a script line by line, numbering lines from 1 with a count that cannot run over. A line
// longer than kMaxLineBytes is an error line of its own; its bytes are passed over, not kept; one
// that goes on kMaxSkippedLineBytes past the cap is the last line read.
class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in) : in_(in) {}
  // The next command or error line (blank lines and comments are passed over); false at the end
  // of the input or when it cannot be read (then readFailed()).
  bool next(ParsedLine& out);
  bool readFailed() const { return in_.bad(); }

 private:
  std::istream& in_;
  bool endless_ = false;
  std::int64_t number_ = 0;
  std::string line_;
};

}  // namespace makeover
