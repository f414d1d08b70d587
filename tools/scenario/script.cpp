// Parser of the scenario script: tokens, decimal numbers, argument counts and `repeat` prefixes.
#include "script.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/number_text.h"
#include "engine/host/headless/json_text.h"

namespace makeover {

namespace {

// Turns script text into commands one line at a time, with each bad line becoming an error value
// beside the good ones. A line is trimmed, blank and `#` lines are dropped, `repeat` prefixes are
// peeled off, and the name that remains picks a table row whose argument limits are checked before
// any argument is converted. Conversion then depends on the op and fills the matching fields of
// the command. Views into the caller's text are used only while parsing; results hold their own
// strings, so they may outlive it.
struct CommandInfo {
  std::string_view name;
  Op op;
  int minArgs;
  int maxArgs;  // -1: the rest of the line is one text
  std::string_view usage;
};

constexpr CommandInfo kCommands[] = {
    {"wait", Op::Wait, 1, 1, "wait S"},
    {"frames", Op::Frames, 1, 1, "frames N"},
    {"down", Op::Down, 2, 3, "down X Y [ID]"},
    {"move", Op::Move, 2, 3, "move X Y [ID]"},
    {"up", Op::Up, 2, 3, "up X Y [ID]"},
    {"tap", Op::Tap, 2, 2, "tap X Y"},
    {"drag", Op::Drag, 5, 5, "drag X1 Y1 X2 Y2 N"},
    {"key", Op::Key, 1, 1, "key back | key N"},
    {"background", Op::Background, 0, 0, "background"},
    {"foreground", Op::Foreground, 0, 0, "foreground"},
    {"dump", Op::Dump, 1, 1, "dump NAME"},
    {"tree", Op::Tree, 0, 0, "tree"},
    {"screen", Op::Screen, 0, 0, "screen"},
    {"globals", Op::Globals, 0, 0, "globals"},
    {"screenshot", Op::Screenshot, 1, 1, "screenshot FILE"},
    {"echo", Op::Echo, 0, -1, "echo TEXT"},
    {"photo", Op::Photo, 0, 0, "photo"},
    {"overlay", Op::Overlay, 0, 1, "overlay [on|off]"},
    {"assist", Op::Assist, 1, 2,
     "assist on [keys|scan] | assist off | assist next | assist choose"},
};
// Kept out of the table because it is a prefix, not an op; commandUsage appends it last.
constexpr std::string_view kRepeatUsage = "repeat N COMMAND...";

// '\r' counts as blank, so lines ending in CR LF parse like those ending in LF.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Splits off the first token; `rest` keeps what follows it, leading blanks removed.
std::string_view firstToken(std::string_view s, std::string_view& rest) {
  std::size_t end = 0;
  while (end < s.size() && !isBlank(s[end]))
    ++end;
  rest = trim(s.substr(end));
  return s.substr(0, end);
}

// Passing `s` twice works because firstToken takes its first parameter by value and writes the
// remainder through the second. Leading blanks would yield one empty token first, so callers pass
// trimmed text.
std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty())
    out.push_back(firstToken(s, s));
  return out;
}

bool parseReal(std::string_view token, double& out) {
  if (token.empty() || token.front() == '+') return false;
  return eng::parseDecimal(token, out) && std::isfinite(out);
}

bool parseCoordinate(std::string_view token, float& out) {
  double v = 0;
  // The range is tested before the cast, since converting a double beyond float's range is
  // undefined.
  if (!parseReal(token, v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// Judges the value: 2.5 fails because its floor is 2. Bounds are compared as doubles, which is
// exact for the limits used here but would not be near the ends of int64.
bool parseWhole(std::string_view token, std::int64_t low, std::int64_t high, std::int64_t& out) {
  double v = 0;
  if (!parseReal(token, v) || std::floor(v) != v || v < static_cast<double>(low) ||
      v > static_cast<double>(high))
    return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

// Characters that print as nothing, or as a blank, yet make a word another word: the
// byte-order mark, zero-width spaces and joiners, direction marks, the soft hyphen, the
// no-break spaces.
bool isInvisible(std::uint32_t c) {
  return c == 0xA0 || c == 0xAD || c == 0x034F || c == 0x061C || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

// `s` between quotes as a reader can see it: control bytes, bytes that are not UTF-8 and
// invisible characters written as escapes (\xNN, \uNNNN), everything else as it is.
std::string quoted(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "'";
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    std::size_t len = b < 0x80 ? 1 : eng::headless::utf8Length(s, i);
    std::uint32_t code = b;
    if (len > 1) {
      code = b & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k)
        code = (code << 6) | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
    }
    if (len == 0 || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      i += 1;
      continue;
    }
    if (isInvisible(code)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(code >> shift) & 15];
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out + "'";
}

// A file name the system would read differently from the text: it would end at a NUL byte, and
// other control bytes are no part of any name a script means.
bool hasControlByte(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// Starts from a fresh ParsedLine, so nothing half-parsed reaches the caller with an error.
ParsedLine failure(std::int64_t lineNumber, std::string message) {
  ParsedLine p;
  p.kind = ParsedLine::Kind::Error;
  p.line = lineNumber;
  p.error = std::move(message);
  return p;
}

const CommandInfo* findCommand(std::string_view name) {
  for (const CommandInfo& info : kCommands)
    if (info.name == name) return &info;
  return nullptr;
}

std::string wrongCount(std::string_view name, std::string_view usage) {
  return "wrong number of arguments for " + quoted(name) + " (" + std::string(usage) + ")";
}

// `body` is a trimmed, non-empty command text.
ParsedLine parseCommand(std::string_view body, std::int64_t lineNumber) {
  std::vector<std::int64_t> repeats;
  std::int64_t total = 1;
  std::string_view rest;
  std::string_view name = firstToken(body, rest);
  // Prefixes are peeled in a loop, not by recursion, so no line can exhaust the stack.
  while (name == "repeat") {
    std::string_view inner;
    std::string_view count = firstToken(rest, inner);
    if (count.empty() || inner.empty()) return failure(lineNumber, wrongCount(name, kRepeatUsage));
    std::int64_t n = 0;
    if (!parseWhole(count, 0, kMaxCount, n))
      return failure(lineNumber, "bad number " + quoted(count));
    if (n > 0 && total > kMaxCount / n)
      return failure(lineNumber, "too many repeats (at most " + std::to_string(kMaxCount) + ")");
    total *= n > 0 ? n : 1;
    repeats.push_back(n);
    name = firstToken(inner, rest);
  }

  const CommandInfo* info = findCommand(name);
  if (!info) return failure(lineNumber, "unknown command " + quoted(name));

  ParsedLine p;
  p.kind = ParsedLine::Kind::Command;
  p.line = lineNumber;
  Command& c = p.command;
  c.op = info->op;
  c.line = lineNumber;
  c.repeats = std::move(repeats);

  if (info->maxArgs < 0) {
    c.text = std::string(rest);
    return p;
  }
  std::vector<std::string_view> args = tokens(rest);
  int count = static_cast<int>(args.size());
  if (count < info->minArgs || count > info->maxArgs)
    return failure(lineNumber, wrongCount(name, info->usage));

  // Checked in order, so the message names the first bad argument.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    bool ok = true;
    switch (c.op) {
      case Op::Wait: {
        double seconds = 0;
        ok = parseReal(a, seconds) && seconds >= 0 &&
             std::round(seconds * 60) <= static_cast<double>(kMaxCount);
        if (ok) c.frames = std::lround(seconds * 60);
        break;
      }
      case Op::Frames:
        ok = parseWhole(a, 0, kMaxCount, c.frames);
        break;
      case Op::Down:
      case Op::Move:
      case Op::Up:
      case Op::Tap:
        if (i == 0) ok = parseCoordinate(a, c.at.x);
        if (i == 1) ok = parseCoordinate(a, c.at.y);
        if (i == 2) {
          std::int64_t id = 0;
          ok = parseWhole(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), id);
          c.touchId = static_cast<int>(id);
        }
        break;
      case Op::Drag: {
        float* coordinates[4] = {&c.at.x, &c.at.y, &c.to.x, &c.to.y};
        ok = i < 4 ? parseCoordinate(a, *coordinates[i]) : parseWhole(a, 0, kMaxCount, c.moves);
        break;
      }
      case Op::Key: {
        std::int64_t code = 0;
        if (a == "back") {
          c.keyCode = 6;
          break;
        }
        if (!parseWhole(a, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), code))
          return failure(lineNumber, "bad key " + quoted(a) + " (back or a key code)");
        c.keyCode = static_cast<int>(code);
        break;
      }
      case Op::Screenshot:
        if (hasControlByte(a))
          return failure(lineNumber, "bad file name (a control character in it)");
        // The output names the file in a JSON line, which cannot carry such bytes as they are.
        if (!eng::headless::isValidUtf8(a))
          return failure(lineNumber, "bad file name " + quoted(a) + " (not valid UTF-8)");
        c.text = std::string(a);
        break;
      case Op::Dump:
        c.text = std::string(a);
        break;
      case Op::Assist:
        // "on" may name its mode; the other words stand alone.
        if (i == 0 && a != "on" && a != "off" && a != "next" && a != "choose")
          return failure(lineNumber, "bad word " + quoted(a) + " (on, off, next or choose)");
        if (i == 1 && (args[0] != "on" || (a != "keys" && a != "scan")))
          return failure(lineNumber,
                         "bad word " + quoted(a) + " (assist on keys or assist on scan)");
        c.text = i == 0 ? std::string(a) : c.text + ' ' + std::string(a);
        break;
      case Op::Overlay:
        if (a != "on" && a != "off")
          return failure(lineNumber, "bad switch " + quoted(a) + " (on or off)");
        c.text = std::string(a);
        break;
      default:
        break;
    }
    if (!ok) return failure(lineNumber, "bad number " + quoted(a));
  }
  return p;
}

}  // namespace

ParsedLine parseLine(std::string_view text, std::int64_t lineNumber) {
  // Editors may start a file with a byte-order mark; it is no part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (lineNumber == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::string_view body = trim(text);
  if (body.empty() || body.front() == '#') {
    ParsedLine p;
    p.line = lineNumber;
    return p;
  }
  return parseCommand(body, lineNumber);
}

std::vector<ParsedLine> parseScript(std::string_view text) {
  std::vector<ParsedLine> out;
  std::int64_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The npos test matters: npos + 1 wraps to 0, and a last line without '\n' would be parsed for
    // ever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The number advances for blank and comment lines too, so it matches the line in the source
    // text.
    ParsedLine p = parseLine(line, ++number);
    if (p.kind != ParsedLine::Kind::Nothing) out.push_back(std::move(p));
  }
  return out;
}

std::string commandUsage() {
  std::string out;
  for (const CommandInfo& info : kCommands) {
    out += "  ";
    out += info.usage;
    out += '\n';
  }
  out += "  ";
  out += kRepeatUsage;
  out += '\n';
  return out;
}

}  // namespace makeover
