// The scenario runner: the script parser as a function (numbers, argument counts, repeat,
// comments, line numbers), the script reader, and the built program end to end through a pipe:
// its answers, its limits on a whole script, and output it cannot write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.h"
#include "tools/scenario/scenario.h"
#include "tools/scenario/script.h"

namespace {

using makeover::Op;
using makeover::ParsedLine;
using makeover::parseLine;
using makeover::parseScript;

struct BadLine {
  const char* text;
  const char* error;
};

TEST(ScriptParser, BadLinesNameTheirFault) {
  const BadLine cases[] = {
      {"tapp 1 2", "unknown command 'tapp'"},
      {"Tap 1 2", "unknown command 'Tap'"},
      {"tap 1 x1", "bad number 'x1'"},
      {"tap nan 2", "bad number 'nan'"},
      {"tap 1 inf", "bad number 'inf'"},
      {"move 1 2 3.5", "bad number '3.5'"},
      {"tap 1e39 2", "bad number '1e39'"},
      {"wait -1", "bad number '-1'"},
      {"wait 1e300", "bad number '1e300'"},
      {"frames 1.5", "bad number '1.5'"},
      {"frames 99999999", "bad number '99999999'"},
      {"drag 0 0 1 1 -2", "bad number '-2'"},
      {"key bak", "bad key 'bak' (back or a key code)"},
      {"tap 1", "wrong number of arguments for 'tap' (tap X Y)"},
      {"down 1 2 3 4", "wrong number of arguments for 'down' (down X Y [ID])"},
      {"dump", "wrong number of arguments for 'dump' (dump NAME)"},
      {"tree now", "wrong number of arguments for 'tree' (tree)"},
      {"repeat 3", "wrong number of arguments for 'repeat' (repeat N COMMAND...)"},
      {"repeat x tap 1 2", "bad number 'x'"},
      {"repeat 2 tapp", "unknown command 'tapp'"},
      {"repeat 10000 repeat 10000 frames 1", "too many repeats (at most 10000000)"},
      {"screenshot a\x01b.png", "bad file name (a control character in it)"},
      {"screenshot a.png\x7f", "bad file name (a control character in it)"},
      {"photo now", "wrong number of arguments for 'photo' (photo)"},
      {"overlay maybe", "bad switch 'maybe' (on or off)"},
      {"overlay on off", "wrong number of arguments for 'overlay' (overlay [on|off])"},
      // What cannot be seen is shown escaped, and a name the output could not carry is refused.
      {"scre\xE2\x80\x8B"
       "en",
       "unknown command 'scre\\u200Ben'"},
      {"\xEF\xBB\xBFscreen", "unknown command '\\uFEFFscreen'"},  // not on the first line
      {"tap 1\xC2\xA0 2", "bad number '1\\u00A0'"},
      {"t\xFF"
       "ap 1 2",
       "unknown command 't\\xFFap'"},
      {"screenshot u\xFF.png", "bad file name 'u\\xFF.png' (not valid UTF-8)"},
      {"screenshot \xC0\xAF.png", "bad file name '\\xC0\\xAF.png' (not valid UTF-8)"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedLine p = parseLine(c.text, 12);
    EXPECT_EQ(p.kind, ParsedLine::Kind::Error);
    EXPECT_EQ(p.line, 12);
    EXPECT_EQ(p.error, c.error);
  }
}

// Editors start a file with a byte-order mark now and then: on the first line it is passed over.
TEST(ScriptParser, AByteOrderMarkBeforeTheFirstCommandIsPassedOver) {
  std::vector<ParsedLine> lines = parseScript("\xEF\xBB\xBFscreen\n\xEF\xBB\xBFscreen\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, ParsedLine::Kind::Command);
  EXPECT_EQ(lines[1].kind, ParsedLine::Kind::Error);
  EXPECT_EQ(lines[1].error, "unknown command '\\uFEFFscreen'");
}

TEST(ScriptParser, ANulByteInAFileNameIsRefusedNotCutShort) {
  const std::string text("screenshot a.png\0b.png", 23);
  ParsedLine p = parseLine(text, 1);
  EXPECT_EQ(p.kind, ParsedLine::Kind::Error);
  EXPECT_EQ(p.error, "bad file name (a control character in it)");
}

TEST(ScriptParser, ReadsEveryArgument) {
  ParsedLine wait = parseLine("wait 0.5", 1);
  ASSERT_EQ(wait.kind, ParsedLine::Kind::Command);
  EXPECT_EQ(wait.command.op, Op::Wait);
  EXPECT_EQ(wait.command.frames, 30);
  EXPECT_EQ(parseLine("wait 0.025", 1).command.frames, 2);  // 1.5 frames rounds up

  ParsedLine down = parseLine("down -3.25 1024 7", 1);
  ASSERT_EQ(down.kind, ParsedLine::Kind::Command);
  EXPECT_EQ(down.command.op, Op::Down);
  EXPECT_FLOAT_EQ(down.command.at.x, -3.25f);
  EXPECT_FLOAT_EQ(down.command.at.y, 1024);
  EXPECT_EQ(down.command.touchId, 7);
  EXPECT_EQ(parseLine("up 1 2", 1).command.touchId, 0);

  ParsedLine drag = parseLine("drag 10 20 30 40 5", 1);
  ASSERT_EQ(drag.kind, ParsedLine::Kind::Command);
  EXPECT_FLOAT_EQ(drag.command.at.x, 10);
  EXPECT_FLOAT_EQ(drag.command.at.y, 20);
  EXPECT_FLOAT_EQ(drag.command.to.x, 30);
  EXPECT_FLOAT_EQ(drag.command.to.y, 40);
  EXPECT_EQ(drag.command.moves, 5);

  EXPECT_EQ(parseLine("key back", 1).command.keyCode, 6);
  EXPECT_EQ(parseLine("key 82", 1).command.keyCode, 82);
  EXPECT_EQ(parseLine("dump cuts[0]", 1).command.text, "cuts[0]");
}

TEST(ScriptParser, RepeatAndEchoKeepTheRestOfTheLine) {
  ParsedLine p = parseLine("repeat 2 repeat 3 echo  a   # b ", 4);
  ASSERT_EQ(p.kind, ParsedLine::Kind::Command);
  EXPECT_EQ(p.command.op, Op::Echo);
  EXPECT_EQ(p.command.text, "a   # b");
  EXPECT_EQ(p.command.repeats, (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(p.command.line, 4);
  EXPECT_EQ(parseLine("echo", 1).command.text, "");
}

TEST(ScriptParser, SkipsBlanksAndCommentsAndCountsEveryLine) {
  auto lines = parseScript("# title\n\n   \t\n  # indented\r\nscreen\r\ntapp 1 2\nwait 1");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, ParsedLine::Kind::Command);
  EXPECT_EQ(lines[0].command.op, Op::Screen);
  EXPECT_EQ(lines[0].line, 5);
  EXPECT_EQ(lines[1].kind, ParsedLine::Kind::Error);
  EXPECT_EQ(lines[1].line, 6);
  EXPECT_EQ(lines[2].line, 7);  // the last line needs no line break
}

// Line numbers past what 32 bits hold, as a long piped script reaches.
TEST(ScriptParser, LineNumbersDoNotRunOver) {
  const std::int64_t far = std::int64_t{1} << 33;
  EXPECT_EQ(parseLine("tapp", far).line, far);
  EXPECT_EQ(parseLine("tap 1 2", far).command.line, far);
}

TEST(ScriptReader, ATooLongLineIsAnErrorOfItsOwnAndTheNextStillReads) {
  std::istringstream in("screen\n" + std::string(makeover::kMaxLineBytes + 1, 'x') +
                        "\n\n# comment\necho end");
  makeover::ScriptReader reader(in);
  ParsedLine p;
  ASSERT_TRUE(reader.next(p));
  EXPECT_EQ(p.command.op, Op::Screen);
  ASSERT_TRUE(reader.next(p));
  EXPECT_EQ(p.kind, ParsedLine::Kind::Error);
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.error, "longer than 65536 bytes");
  ASSERT_TRUE(reader.next(p));
  EXPECT_EQ(p.line, 5);
  EXPECT_EQ(p.command.text, "end");
  EXPECT_FALSE(reader.next(p));
  EXPECT_FALSE(reader.readFailed());

  // A line without end (a device, a stream of NULs) is passed over only so far, then the script
  // ends: `--script /dev/zero` read for ever and printed nothing.
  struct Endless : std::streambuf {
    char block[4096] = {};
    int_type underflow() override {
      setg(block, block, block + sizeof block);
      return 0;
    }
  } endless;
  std::istream endlessIn(&endless);
  makeover::ScriptReader endlessReader(endlessIn);
  ASSERT_TRUE(endlessReader.next(p));
  EXPECT_EQ(p.kind, ParsedLine::Kind::Error);
  EXPECT_NE(p.error.find("longer than 65536 bytes, and still going 67108864 bytes later"),
            std::string::npos)
      << p.error;
  EXPECT_FALSE(endlessReader.next(p));

  // A line of exactly the cap is an ordinary line.
  std::istringstream full("echo " + std::string(makeover::kMaxLineBytes - 5, 'y'));
  makeover::ScriptReader fullReader(full);
  ASSERT_TRUE(fullReader.next(p));
  EXPECT_EQ(p.kind, ParsedLine::Kind::Command);
}

// The runner itself, as testers drive it.
struct RunResult {
  int status = -1;
  std::vector<std::string> lines;
};

RunResult runMakeover(const std::string& script, const std::string& args = "--headless") {
  std::string command = "printf '" + script + "' | '" MAKEOVER_BINARY "' " + args + " 2>/dev/null";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    run.lines.push_back(text.substr(start, end - start));
  return run;
}

bool has(const RunResult& run, const std::string& line) {
  for (const std::string& l : run.lines)
    if (l == line) return true;
  return false;
}

TEST(Runner, AnswersInJsonLinesAndFailsWithStatusTwoOnABadLine) {
  RunResult good = runMakeover("screen\\nwait 1\\nscreen\\n");
  EXPECT_EQ(good.status, 0);
  EXPECT_TRUE(has(good, "{\"screen\":\"HelloWorld\"}"));
  for (const std::string& l : good.lines) {
    SCOPED_TRACE(l);
    EXPECT_EQ(l.front(), '{');
    EXPECT_EQ(l.back(), '}');
  }

  RunResult bad = runMakeover("tapp 1 2\\ndump soapMsk\\necho still here\\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(has(bad, "{\"error\":\"line 1: unknown command 'tapp'\"}"));
  EXPECT_TRUE(has(bad, "{\"error\":\"line 2: no node 'soapMsk'\"}"));
  EXPECT_TRUE(has(bad, "{\"echo\":\"still here\"}"));

  EXPECT_EQ(runMakeover("", "--headless --surface 12").status, 2);
  EXPECT_EQ(runMakeover("", "--headless --script /nonexistent/script").status, 2);
}

using RunnerOutput = testkit::ShellTest;

// Output that cannot be written (a full disk, a file over its size limit, a reader that went
// away) is no success: a line on standard error says why and the status is 2.
TEST_F(RunnerOutput, LostOutputIsAnErrorWithAReason) {
  struct Case {
    const char* command;
    const char* reason;
  };
  const Case cases[] = {
      {"printf 'screen\\n' | MAKEOVER --headless >/dev/full", "No space left on device"},
      {"MAKEOVER --headless --monkey 50 >/dev/full", "No space left on device"},
      {"ulimit -f 8; printf 'repeat 100 tree\\n' | MAKEOVER --headless >out.jsonl",
       "File too large"},
      {"printf 'repeat 100 tree\\n' | MAKEOVER --headless | head -c 1 >/dev/null; "
       "exit ${PIPESTATUS[1]}",
       "Broken pipe"},
      // The rest of a repeat, a wait or a drag is not run once the output is lost: these went on
      // for hours.
      {"printf 'repeat 10000000 tree\\n' | timeout 60 MAKEOVER --headless | head -c 1 "
       ">/dev/null; exit ${PIPESTATUS[1]}",
       "Broken pipe"},
      {"printf 'repeat 10000000 repeat 10 background\\n' | timeout 60 MAKEOVER --headless "
       ">/dev/full",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Outcome o = run(c.command);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(std::string("makeover: cannot write the output: ") + c.reason),
              std::string::npos)
        << o.err;
  }
}

TEST_F(RunnerOutput, AFolderIsNoScript) {
  std::filesystem::create_directory(folder_ / "scripts");
  Outcome o = run("MAKEOVER --headless --script scripts");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "makeover: cannot read script 'scripts': it is a folder\n");
}

// A name the system would read otherwise (a NUL ends it), or that a JSON line could not carry
// as written, is refused before anything is written, and the script goes on.
TEST_F(RunnerOutput, AScreenshotNameThatCouldNotBeNamedWritesNothing) {
  struct Case {
    const char* name;  // as printf writes it
    const char* error;
  };
  const Case cases[] = {
      {"a.png\\0b.png", "bad file name (a control character in it)"},
      {"u\\377.png", "bad file name 'u\\\\xFF.png' (not valid UTF-8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = run(std::string("printf 'screenshot ") + c.name +
                    "\\necho after\\n' | MAKEOVER --headless");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(
        o.out.find(std::string("{\"error\":\"line 1: ") + c.error + "\"}\n{\"echo\":\"after\"}\n"),
        std::string::npos)
        << o.out;
    EXPECT_TRUE(names().empty()) << names().front();
  }
}

// Repeats cannot multiply the work without bound: a command that would go past what the whole
// script may spend is refused before any of it runs, and the rest of the script goes on.
TEST_F(RunnerOutput, AWholeScriptIsHeldToItsBudget) {
  Outcome o =
      run("printf 'repeat 10000000 frames 10000000\\nrepeat 10000000 drag 0 0 1 1 10000000\\n"
          "echo after\\n' | MAKEOVER --headless");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 1: too many frames in all (a script runs at most "
                       "100000000)\"}\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(
      o.out.find("{\"error\":\"line 2: too many commands in all (a script runs at most "
                 "100000000, each touch of a tap or a drag counted)\"}\n{\"echo\":\"after\"}"),
      std::string::npos)
      << o.out;

  // The budget is the script's, not a line's: ten lines of ten million spend it all.
  o =
      run("for i in $(seq 10); do echo 'repeat 10000000 frames 0'; done >s.script; "
          "echo 'screen' >>s.script; MAKEOVER --headless --script s.script");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 11: too many commands in all"), std::string::npos)
      << o.out;

  // A screenshot costs as much as a hundred thousand frames: they have a total of their own.
  o =
      run("printf 'repeat 10001 screenshot s.png\\nrepeat 2 screenshot s.png\\n' | "
          "MAKEOVER --headless");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 1: too many screenshots in all (a script takes at "
                       "most 10000)\"}\n{\"screenshot\":\"s.png\"}\n{\"screenshot\":\"s.png\"}\n"),
            std::string::npos)
      << o.out;

  // A photo is one too, in the same total: `repeat 10000000 photo` would have taken weeks and
  // filled the pictures folder with terabytes. (The title has no camera: each is a quick error.)
  o =
      run("printf 'repeat 10001 photo\nrepeat 10000 photo\nscreenshot s.png\n' | "
          "XDG_PICTURES_DIR=\"$PWD\" MAKEOVER --headless");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 1: too many photos and screenshots in all (a script "
                       "takes at most 10000)\"}\n{\"error\":\"line 2: photo: no camera button"),
            std::string::npos)
      << o.out.substr(0, 400);
  EXPECT_NE(o.out.find("{\"error\":\"line 3: too many screenshots in all"), std::string::npos);
}

TEST_F(RunnerOutput, OutputStopsAtItsCapWithAnErrorLine) {
  // Lines of 60,000 bytes: about 18,000 fill the 1 GiB a script may print, and the rest of the
  // repeat is not run (it went on for minutes).
  Outcome o =
      run("printf 'repeat 10000000 echo %060000d\\necho after\\n' 0 | timeout 60 MAKEOVER "
          "--headless | tail -c 300 >tail.txt; exit ${PIPESTATUS[1]}");
  EXPECT_EQ(o.status, 2);
  const std::string tail = read("tail.txt");
  EXPECT_NE(tail.find("\"}\n{\"error\":\"line 1: the output reached its cap of 1073741824 bytes; "
                      "the run ends\"}\n"),
            std::string::npos)
      << tail;
  EXPECT_EQ(tail.find("after"), std::string::npos) << tail;
}

// `photo` presses the camera button and says where the photo went: a PNG in the pictures folder's
// "makeover" folder, or null and why; `overlay` shows the overlay, and off it takes nothing.
TEST_F(RunnerOutput, PhotosGoToThePicturesFolderAndTheOverlayAnswersForItself) {
  const std::string toSpa = "tap 199 352\\nwait 1\\ntap 384 616\\nwait 1.2\\n";
  Outcome o = run("printf '" + toSpa + "photo\\n' | XDG_PICTURES_DIR=\"$PWD/pictures\" " +
                  "MAKEOVER --headless");
  EXPECT_EQ(o.status, 0) << o.out;
  const std::string shutter = "{\"sound\":\"effect\",\"file\":\"Shutter.mp3\",\"loop\":false,";
  const std::size_t at = o.out.find(shutter);
  ASSERT_NE(at, std::string::npos) << o.out;
  const std::string prefix = "{\"photo\":\"" + (folder_ / "pictures" / "makeover").string() + "/";
  const std::size_t line = o.out.find(prefix, at);
  ASSERT_NE(line, std::string::npos) << o.out;
  const std::string name = o.out.substr(line + prefix.size(), 29);
  EXPECT_TRUE(exists("pictures/makeover/" + name)) << name;
  EXPECT_EQ(read("pictures/makeover/" + name).substr(1, 3), "PNG");

  // A folder that cannot be made: the photo is not saved, which is said, and the run goes on.
  o = run("touch flat; printf '" + toSpa + "photo\\necho after\\n' | " +
          "XDG_PICTURES_DIR=\"$PWD/flat\" MAKEOVER --headless");
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_NE(o.out.find("{\"log\":\"photo not saved: cannot make the folder"), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"photo\":null,\"reason\":\"cannot make the folder"), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"echo\":\"after\"}"), std::string::npos) << o.out;

  // A folder whose name is not UTF-8 could not be named as written: refused, nothing taken.
  o = run("printf '" + toSpa + "photo\\n' | XDG_PICTURES_DIR=\"$PWD/u$(printf '\\377')\" " +
          "MAKEOVER --headless");
  EXPECT_EQ(o.status, 2) << o.out;
  EXPECT_NE(o.out.find("{\"error\":\"line 5: photo: the pictures folder's name is not valid "
                       "UTF-8\"}"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.find("Shutter.mp3"), std::string::npos) << o.out;

  // No camera on the title; the overlay shows its gallery button there, and off, nothing takes.
  o = run("printf 'photo\\noverlay\\n" + toSpa +
          "overlay off\\nphoto\\noverlay on\\noverlay\\n' | " +
          "XDG_PICTURES_DIR=\"$PWD/elsewhere\" MAKEOVER --headless");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 1: photo: no camera button on this screen\"}"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"node\":\"galleryButton\",\"kind\":\"item\",\"enabled\":true,"
                       "\"picture\":\"photo_gallery.png\""),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"error\":\"line 8: photo: no camera button on this screen\"}"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"node\":\"cameraButton\",\"kind\":\"item\",\"enabled\":true,"
                       "\"picture\":\"photo_camera.png\",\"x\":328,\"y\":454,"),
            std::string::npos)
      << o.out;
  EXPECT_FALSE(exists("elsewhere"));
  // --log is the window player's; the runner prints every line.
  EXPECT_EQ(run("MAKEOVER --headless --log debug </dev/null").status, 2);
}

}  // namespace
