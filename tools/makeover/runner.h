// The headless scenario runner: boots the game on the headless host and runs a script against
// it, printing every event and answer as a JSON line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "tools/scenario/scenario.h"

namespace eng::headless {
class HeadlessHost;
}

namespace makeover {

class Runner {
 public:
  // A script's run is held to the script budget and its output to kMaxScriptOutputBytes; the
  // monkey, which bounds its own run, passes ScriptBudget::unlimited() and no output cap.
  Runner(eng::headless::HeadlessHost& host, std::FILE* out, ScriptBudget budget = {},
         std::uint64_t maxOutputBytes = kMaxScriptOutputBytes);

  // Runs a parsed line, or prints its error; then flushes, so a tool on the other end of a
  // pipe sees the answer before it sends the next line. Does nothing once the run has ended.
  void run(const ParsedLine& line);
  // Prints a JSON line as it stands.
  void print(const std::string& json);
  // Pushes the output out; a failure ends the run.
  void flush();
  bool failed() const { return failed_; }
  // The run cannot go on: its output cannot be written or has reached its cap.
  bool ended() const { return !lostOutput_.empty() || capReached_; }
  // Why the output could not be written, or empty.
  const std::string& lostOutput() const { return lostOutput_; }

 private:
  void answer(const Command& c);
  void error(std::int64_t line, const std::string& message);
  void dump(const Command& c);
  void tree();
  void screen(const Command& c);
  void globals();
  void photo(const Command& c);
  void overlay(const Command& c);
  void assist(const Command& c);

  eng::headless::HeadlessHost& host_;
  Scenario scenario_;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
  std::uint64_t outputCap_ = 0;
  std::uint64_t outputLeft_ = 0;
  std::int64_t line_ = 0;  // the line being run, for the message at the output's cap
  bool capReached_ = false;
  std::string lostOutput_;
};

// Where photos go: the `makeover` folder in the user's pictures folder; empty without a home.
std::string photoFolder();

// Asset folders in search order: `assets` first when given, then the placeholders.
std::vector<std::string> assetFolders(const std::string& assets);

// The whole headless run; returns the process's exit status (0, or 2 after any error, a script
// that cannot be read or output that cannot be written).
int runHeadless(const Options& options);

}  // namespace makeover
