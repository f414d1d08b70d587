// The `makeover` command line, read in one place for every host (the headless runner now, the
// desktop player later).
#pragma once

#include <cstdint>
#include <string>

namespace makeover {

struct Options {
  bool headless = false;
  bool help = false;
  int surfaceWidth = 768;
  int surfaceHeight = 1024;
  bool surfaceSet = false;  // --surface was given (the desktop player fits the display otherwise)
  std::string assets;       // empty: placeholders only
  std::string script;       // empty: standard input
  std::int64_t monkeyEvents = 0;  // --monkey N: that many pseudo-random events, not a script
  std::uint32_t seed = 1;         // --seed S: the monkey's run, repeatable
  std::string record;             // --record FILE: keep the monkey's events there, whatever happens
  std::string log;                // --log LEVEL: the window player's terminal; empty: info
  std::string frameLog;           // --frame-log FILE: the desktop player's own measurements
  std::string assist;             // --assist keys|scan: the desktop player's assisted play
};

// False with a message in `error` for an unknown option, a missing value or a bad size.
bool parseArgs(int argc, const char* const* argv, Options& out, std::string& error);

std::string usage();

}  // namespace makeover
