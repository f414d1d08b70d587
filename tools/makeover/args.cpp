// Command-line options of `makeover`.
#include "args.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "monkey.h"
#include "tools/scenario/script.h"

namespace makeover {

namespace {

// Larger surfaces than this are surely a typo, and would only waste memory.
constexpr int kMaxSurface = 16384;

// Accepts a whole decimal number from 1 to kMaxSurface. from_chars stops at the first character it
// can't use, so the end pointer has to be compared too: "768px" parses as 768 but leaves "px" and
// is refused. "-5" parses and then fails the sign test. `out` may already hold a refused number,
// such as 20000, when this returns false.
bool parseSide(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto result = std::from_chars(s.data(), s.data() + s.size(), out);
  return result.ec == std::errc() && result.ptr == s.data() + s.size() && out > 0 &&
         out <= kMaxSurface;
}

// Splits at the first 'x': "1080x1920" gives "1080" and "1920". In "1x2x3" the second side is
// "2x3", which parseSide refuses, and "1080x" fails on its empty height. A bad height leaves
// `width` already written.
bool parseSurface(std::string_view s, int& width, int& height) {
  std::size_t x = s.find('x');
  return x != std::string_view::npos && parseSide(s.substr(0, x), width) &&
         parseSide(s.substr(x + 1), height);
}

// Read straight into the option's own fixed-width type, so no target's `long` can cut it short.
template <class Whole>
bool parseCount(std::string_view s, Whole low, Whole high, Whole& out) {
  if (s.empty()) return false;
  // Parsed into a local, so `out` keeps its old value on every failure. For an unsigned type
  // from_chars takes no minus sign, so "-1" is an error rather than a huge number.
  Whole value = 0;
  auto result = std::from_chars(s.data(), s.data() + s.size(), value);
  if (result.ec != std::errc() || result.ptr != s.data() + s.size() || value < low || value > high)
    return false;
  out = value;
  return true;
}

}  // namespace

// Stops at the first error, leaving in `out` whatever was read before it, so callers should use
// `out` only after true. A repeated option overwrites the earlier one. --help doesn't end the
// reading: a bad option after it still fails the call.
bool parseArgs(int argc, const char* const* argv, Options& out, std::string& error) {
  out = Options{};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Captures `i` by reference and steps it past the value, so the loop doesn't read that word as
    // an option. The next word is taken whatever it looks like: "--script --headless" names a file
    // "--headless".
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--surface") {
      if (!value(v)) return false;
      if (!parseSurface(v, out.surfaceWidth, out.surfaceHeight)) {
        error = "bad surface '" + v + "' (WxH in pixels, e.g. 1080x1920)";
        return false;
      }
      out.surfaceSet = true;
    } else if (arg == "--assets") {
      if (!value(out.assets)) return false;
    } else if (arg == "--script") {
      if (!value(out.script)) return false;
    } else if (arg == "--monkey") {
      if (!value(v)) return false;
      // The type is spelled out because the literal 1 would otherwise be deduced as int. The lower
      // bound of 1 keeps 0 free to mean "no --monkey", which the checks after the loop rely on.
      if (!parseCount<std::int64_t>(v, 1, kMaxMonkeyEvents, out.monkeyEvents)) {
        error = "bad event count '" + v + "' (1 to " + std::to_string(kMaxMonkeyEvents) + ")";
        return false;
      }
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      // 4294967296, one past the top, is reported by from_chars as out of range and doesn't wrap
      // to 0.
      if (!parseCount<std::uint32_t>(v, 0, UINT32_MAX, out.seed)) {
        error = "bad seed '" + v + "' (0 to " + std::to_string(UINT32_MAX) + ")";
        return false;
      }
    } else if (arg == "--record") {
      if (!value(out.record)) return false;
    } else if (arg == "--log") {
      if (!value(out.log)) return false;
      // Names are checked here because playOnDesktop passes over a level it doesn't match; "info"
      // matches none there and leaves the player's default.
      if (out.log != "verbose" && out.log != "debug" && out.log != "info" && out.log != "warn") {
        error = "bad log level '" + out.log + "' (verbose, debug, info or warn)";
        return false;
      }
    } else if (arg == "--frame-log") {
      if (!value(out.frameLog)) return false;
    } else if (arg == "--assist") {
      if (!value(out.assist)) return false;
      if (out.assist != "keys" && out.assist != "scan") {
        error = "bad assist '" + out.assist + "' (keys or scan)";
        return false;
      }
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  // Combinations are judged only after the loop, so the order of options on the command line
  // doesn't matter.
  if (out.monkeyEvents > 0 && !out.script.empty()) {
    error = "--monkey and --script cannot be used together";
    return false;
  }
  if (!out.record.empty() && out.monkeyEvents == 0) {
    error = "--record needs --monkey";
    return false;
  }
  if (!out.frameLog.empty() && out.headless) {
    error = "--frame-log is for the desktop player, not --headless";
    return false;
  }
  // main starts the monkey only in headless mode, so without this check the count would be ignored
  // and a window opened. It also catches --record with --monkey but no --headless, which passes
  // the --record check above.
  if (out.monkeyEvents > 0 && !out.headless) {
    error = "--monkey needs --headless";
    return false;
  }
  if (!out.assist.empty() && out.headless) {
    error = "--assist is for the desktop player (the runner has its assist commands)";
    return false;
  }
  if (!out.log.empty() && out.headless) {
    error = "--log is for the window player (the runner prints every log line as JSON)";
    return false;
  }
  return true;
}

// The defaults quoted in the text (768x1024, seed 1) are plain words, to be kept in step with
// Options by hand.
std::string usage() {
  return "usage: makeover [--surface WxH] [--assets DIR] [--log LEVEL] [--frame-log FILE]\n"
         "                [--assist keys|scan]\n"
         "       makeover --headless [--surface WxH] [--assets DIR] [--script FILE]\n"
         "       makeover --headless --monkey N [--seed S] [--record FILE] [--surface WxH]\n"
         "                [--assets DIR]\n"
         "\n"
         "  --headless      run the scenario runner: no window, no sound, JSON Lines on stdout\n"
         "                  (without it: the desktop player, in a window)\n"
         "  --surface WxH   surface size in pixels (default 768x1024; a window fits the display)\n"
         "  --assets DIR    look for pictures, particle files and sounds here first\n"
         "  --script FILE   read the script from FILE (default: standard input)\n"
         "  --monkey N      send N pseudo-random events, checking the game after each one; prints\n"
         "                  a JSON summary, and on a violation keeps the events as a script\n"
         "  --seed S        the monkey's seed (default 1): the same seed, the same run\n"
         "  --record FILE   keep the monkey's events as a script in FILE even when all is well\n"
         "  --log LEVEL     the window player's terminal: verbose, debug, info (default) or warn;\n"
         "                  warnings and errors always show\n"
         "  --frame-log FILE the desktop player writes a JSON line a frame to FILE: when it\n"
         "                  was shown and what update, decoding, uploads and drawing cost\n"
         "  --assist MODE   the desktop player starts with assisted play: a ring over what can\n"
         "                  be done next; keys: Tab or arrows move it, Space or Return chooses\n"
         "                  (a gamepad's D-pad and A too); scan: it moves by itself every 1.5 s\n"
         "                  and any of those keys, a click or a gamepad button chooses\n"
         "\n"
         "script commands, one a line (# starts a comment):\n" +
         commandUsage();
}

}  // namespace makeover
