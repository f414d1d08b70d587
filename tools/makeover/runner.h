// The headless scenario runner: boots the game on the headless host and runs a script against
// it, printing every event and answer as a JSON line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "args.h"
#include "script.h"

namespace eng::headless {
class HeadlessHost;
}

namespace makeover {

class Runner {
 public:
  Runner(eng::headless::HeadlessHost& host, std::FILE* out);

  // Runs a parsed line, or prints its error; then flushes, so a tool on the other end of a
  // pipe sees the answer before it sends the next line.
  void run(const ParsedLine& line);
  // Prints a JSON line as it stands.
  void print(const std::string& json);
  bool failed() const { return failed_; }

 private:
  void execute(const Command& c);
  void error(int line, const std::string& message);
  void touch(Op op, Point at, int id);
  void dump(const Command& c);
  void tree();
  void screen(const Command& c);
  void globals();

  eng::headless::HeadlessHost& host_;
  std::FILE* out_ = nullptr;
  bool failed_ = false;
};

// Asset folders in search order: `assets` first when given, then the placeholders.
std::vector<std::string> assetFolders(const std::string& assets);

// The whole headless run; returns the process's exit status (0, or 2 after any error).
int runHeadless(const Options& options);

}  // namespace makeover
