// The scenario script: one command a line, turned into commands by a pure parser that never
// fails hard, so a bad line costs only that line.
#pragma once

#include <cstdint>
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
  Photo,
  Overlay,
  Assist,
};

struct Point {
  float x = 0;
  float y = 0;
};

struct Command {
  Op op = Op::Frames;
  std::int64_t line = 0;
  // Counts of the `repeat N` prefixes, outermost first; the command runs their product times.
  std::vector<std::int64_t> repeats;
  std::int64_t frames = 0;  // wait (already turned into frames), frames
  Point at;                 // down, move, up, tap; drag: the start
  Point to;                 // drag: the end
  int touchId = 0;          // down, move, up
  std::int64_t moves = 0;   // drag
  int keyCode = 0;          // key
  // dump: the node name; screenshot: the file; echo: the text; overlay: "on", "off" or
  // empty; assist: "on", "on keys", "on scan", "off", "next" or "choose"
  std::string text;
};

struct ParsedLine {
  enum class Kind { Nothing, Command, Error };
  Kind kind = Kind::Nothing;  // Nothing: a blank line or a comment
  std::int64_t line = 0;
  Command command;
  std::string error;  // without the line number, e.g. "unknown command 'tapp'"
};

// Counts (frames, waits, repeats, drag moves) above this are refused, so a typo cannot hang a
// run for days. The product of a line's repeats is held to it too.
inline constexpr std::int64_t kMaxCount = 10'000'000;

// What one whole script may cost, whatever its repeats: frames stepped, commands run (every
// touch of a tap or a drag counted), bytes printed, and the length of one line. Ten times what a
// replay of the documented ten-million-event monkey run needs, and nowhere near a day of work.
inline constexpr std::uint64_t kMaxScriptFrames = 100'000'000;
inline constexpr std::uint64_t kMaxScriptCommands = 100'000'000;
inline constexpr std::uint64_t kMaxScriptOutputBytes = 1ull << 30;
// A screenshot draws, encodes and syncs a whole frame (about a tenth of a second at 768 x 1024),
// the cost of a hundred thousand plain frames: `repeat 10000000 screenshot F` alone would take
// weeks, so they have a total of their own.
inline constexpr std::uint64_t kMaxScriptScreenshots = 10'000;
inline constexpr std::size_t kMaxLineBytes = 65'536;
// A line that goes on this far past its cap is no script's (the input is a device or a stream
// without line ends): the script ends there rather than read it for ever.
inline constexpr std::uint64_t kMaxSkippedLineBytes = 64ull << 20;

ParsedLine parseLine(std::string_view text, std::int64_t lineNumber);
// Every line of `text` that is a command or an error, in order; lines are numbered from 1.
std::vector<ParsedLine> parseScript(std::string_view text);

// One line per command, for --help.
std::string commandUsage();

}  // namespace makeover
