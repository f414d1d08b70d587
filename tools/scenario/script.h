// The scenario script: one command a line, turned into commands by a pure parser that never
// fails hard, so a bad line costs only that line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace makeover {

enum class Op {
  Wait,
  Frames,
  Down,
  Move,
  Up,
  Tap,
  Drag,
  Key,
  Background,
  Foreground,
  Dump,
  Tree,
  Screen,
  Globals,
  Screenshot,
  Echo,
};

struct Point {
  float x = 0;
  float y = 0;
};

struct Command {
  Op op = Op::Frames;
  int line = 0;
  // Counts of the `repeat N` prefixes, outermost first; the command runs their product times.
  std::vector<long> repeats;
  long frames = 0;   // wait (already turned into frames), frames
  Point at;          // down, move, up, tap; drag: the start
  Point to;          // drag: the end
  int touchId = 0;   // down, move, up
  long moves = 0;    // drag
  int keyCode = 0;   // key
  std::string text;  // dump: the node name; screenshot: the file; echo: the text
};

struct ParsedLine {
  enum class Kind { Nothing, Command, Error };
  Kind kind = Kind::Nothing;  // Nothing: a blank line or a comment
  int line = 0;
  Command command;
  std::string error;  // without the line number, e.g. "unknown command 'tapp'"
};

// Counts (frames, waits, repeats, drag moves) above this are refused, so a typo cannot hang a
// run for days.
inline constexpr long kMaxCount = 10'000'000;

ParsedLine parseLine(std::string_view text, int lineNumber);
// Every line of `text` that is a command or an error, in order; lines are numbered from 1.
std::vector<ParsedLine> parseScript(std::string_view text);

// One line per command, for --help.
std::string commandUsage();

}  // namespace makeover
