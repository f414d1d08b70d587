// Monkey mode of the built program: its command line, runs that repeat by seed, and recordings
// that replay through the scenario runner to the very same screens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the program with `args` (shell words) and the environment's `settings` before it, standard
// error thrown away.
Outcome makeover(const std::string& args, const std::string& settings = "") {
  Outcome r;
  std::string command = settings + " '" + MAKEOVER_BINARY + "' " + args + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    r.out.append(buffer, n);
  int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// The summary without what depends on the machine's speed and memory.
std::string repeatable(std::string summary) {
  for (const char* field : {"seconds", "eventsPerSecond"})
    summary =
        std::regex_replace(summary, std::regex("\"" + std::string(field) + "\":[0-9.e+-]+,"), "");
  for (const char* block : {"residentKiB", "heapKiB", "pictures"})
    summary =
        std::regex_replace(summary, std::regex(",\"" + std::string(block) + "\":\\{[^}]*\\}"), "");
  return summary;
}

// {"name":count,...} of one object of the summary.
std::map<std::string, int> counts(const std::string& json, const std::string& key) {
  std::map<std::string, int> out;
  std::smatch block;
  if (!std::regex_search(json, block, std::regex("\"" + key + "\":\\{([^}]*)\\}"))) return out;
  const std::string body = block[1];
  std::regex pair("\"([^\"]+)\":([0-9]+)");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), pair); it != std::sregex_iterator();
       ++it)
    out[(*it)[1]] = std::stoi((*it)[2]);
  return out;
}

TEST(Monkey, BadCommandLinesAreRefusedWithStatusTwo) {
  for (const char* args :
       {"--headless --monkey 0", "--headless --monkey 12x", "--headless --monkey -5",
        "--headless --monkey 5 --seed -1", "--headless --monkey 5 --seed 4294967296", "--monkey 5",
        "--headless --monkey 5 --script x", "--headless --record x", "--headless --monkey",
        "--headless --monkey 5 --seed 99999999999999999999"}) {
    SCOPED_TRACE(args);
    Outcome r = makeover(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(Monkey, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
  Outcome a = makeover("--headless --monkey 3000 --seed 11");
  Outcome b = makeover("--headless --monkey 3000 --seed 11");
  Outcome c = makeover("--headless --monkey 3000 --seed 12");
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  ASSERT_EQ(c.status, 0) << c.out;
  EXPECT_NE(a.out.find("\"events\":3000,"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("\"violations\":0"), std::string::npos) << a.out;
  EXPECT_EQ(repeatable(a.out), repeatable(b.out));
  EXPECT_NE(repeatable(a.out), repeatable(c.out));
}

// The stream of a seed is the same with every compiler and library: no two draws share one
// call's arguments, whose order of evaluation C++ leaves open. The first events of one seed are
// written down here, so that a build that orders them otherwise fails.
TEST(Monkey, TheFirstEventsOfASeedAreTheSameEverywhere) {
  const fs::path script =
      fs::temp_directory_path() / ("monkey-pinned-" + std::to_string(getpid()) + ".script");
  Outcome r = makeover("--headless --monkey 30 --seed 20261223 --record '" + script.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(script);
  // The events follow the recording's two lines of set-up (its comment and "overlay on").
  std::vector<std::string> events;
  int number = 0;
  for (std::string line; std::getline(in, line);)
    if (++number > 2 && !line.empty() && line[0] != '#') events.push_back(line);
  fs::remove(script);
  const std::vector<std::string> expected = {
      "down 473 553 0", "move 472 553 0", "frames 1",       "move 468 549 0", "frames 1",
      "move 462 551 0", "frames 1",       "move 459 549 0", "move 455 545 0", "move 451 543 0",
      "frames 1",       "move 445 541 0", "frames 1",       "background",     "foreground",
      "move 443 539 0", "move 433 539 0", "frames 1",       "move 429 534 0", "move 424 530 0",
      "frames 1",       "move 423 529 0", "move 416 531 0", "frames 1",       "move 417 525 0",
      "frames 1",       "move 411 524 0", "frames 1",       "move 407 520 0", "move 404 520 0",
  };

  EXPECT_EQ(events, expected);
}

// Errands carry visits to every timed show of the spa and to the tools of its last tray pages,
// which random play alone hardly ever reached; the summary lists every tool, show and tray page,
// with a nought for what was missed.
TEST(Monkey, ErrandsReachEveryTimedShowAndTheLastTrayPages) {
  Outcome r = makeover("--headless --monkey 60000 --seed 3");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::map<std::string, int> shows = counts(r.out, "shows");
  EXPECT_EQ(shows.size(), 4u) << r.out;
  for (const auto& [show, n] : shows)
    EXPECT_GT(n, 0) << show;
  std::map<std::string, int> tools = counts(r.out, "tools");
  EXPECT_EQ(tools.size(), 26u) << r.out;  // twenty in the spa, six at the make-up table
  for (const char* tool : {"twizzer", "pimpleRemoverOnDesk", "cuke1", "cuke2", "steamer",
                           "darkspotDesk1", "darkspotDesk2", "powderBrush"})
    EXPECT_GT(tools[std::string("SpaScene ") + tool], 0) << tool;
  const std::map<std::string, int> pages = counts(r.out, "trayPages");
  EXPECT_EQ(pages.size(), 11u) << r.out;  // seven spa pages, four make-up pages
  for (const auto& [page, n] : pages)
    EXPECT_GT(n, 0) << page;
  EXPECT_GT(counts(r.out, "nodesTouched")["SpaScene"], 0);
}

// The monkey plays the overlay too: photos on every activity, and the gallery opened, turned by
// its arrows and by swipes, a photo deleted by a held press and the gallery closed; its photos go
// to an album of its own, never to the user's pictures folder.
TEST(Monkey, ItPlaysTheOverlayInAnAlbumOfItsOwn) {
  const fs::path pictures =
      fs::temp_directory_path() / ("monkey-pictures-" + std::to_string(getpid()));
  fs::create_directories(pictures);
  Outcome r = makeover("--headless --monkey 30000 --seed 7",
                       "XDG_PICTURES_DIR='" + pictures.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::map<std::string, int> overlay = counts(r.out, "overlay");
  for (const char* what :
       {"photos SpaScene", "photos MakeUpScene", "photos DressUpScene", "galleryOpened",
        "galleryTurned", "gallerySwipes", "galleryDeleted", "galleryClosed"})
    EXPECT_GT(overlay.count(what) ? overlay.at(what) : 0, 0) << what << "\n" << r.out;
  EXPECT_EQ(counts(r.out, "logs").count("photo not saved: #"), 0u) << r.out;
  EXPECT_TRUE(fs::is_empty(pictures));
  fs::remove_all(pictures);
}

// The recording is a scenario script: run through the runner it shows the screens the monkey
// saw, as many times each, which only an exact replay can do.
TEST(Monkey, ARecordingReplaysToTheSameScreens) {
  const fs::path script =
      fs::temp_directory_path() / ("monkey-test-" + std::to_string(getpid()) + ".script");
  for (const char* surface : {"768x1024", "1080x1920"}) {
    SCOPED_TRACE(surface);
    Outcome monkey = makeover(std::string("--headless --monkey 4000 --seed 5 --surface ") +
                              surface + " --record '" + script.string() + "'");
    ASSERT_EQ(monkey.status, 0) << monkey.out;
    ASSERT_TRUE(fs::exists(script));
    const std::map<std::string, int> seen = counts(monkey.out, "screens");
    ASSERT_GT(seen.size(), 2u) << monkey.out;

    Outcome replay = makeover(std::string("--headless --surface ") + surface + " --script '" +
                              script.string() + "'");
    EXPECT_EQ(replay.status, 0);
    std::map<std::string, int> replayed;
    std::regex screen("^\\{\"screen\":\"([^\"]+)\"\\}$");
    std::size_t start = 0;
    while (start < replay.out.size()) {
      std::size_t end = replay.out.find('\n', start);
      if (end == std::string::npos) end = replay.out.size();
      std::smatch m;
      std::string line = replay.out.substr(start, end - start);
      if (std::regex_match(line, m, screen)) ++replayed[m[1]];
      start = end + 1;
    }
    EXPECT_EQ(replayed, seen);
  }
  fs::remove(script);
}

// The plan of a gesture is sized by the screen, not by the surface's pixels: a sweep over a
// full-screen target on a surface 16,384 pixels wide was a million planned moves, 4.9 GB of heap
// and 17 s for 5,000 events.
TEST(Monkey, AHugeSurfaceDoesNotMakeHugePlans) {
  Outcome monkey = makeover("--headless --monkey 5000 --surface 16384x1");
  ASSERT_EQ(monkey.status, 0) << monkey.out;
  // The resident size, which a sanitized build reports too (it has no allocator figures).
  std::smatch peak;
  ASSERT_TRUE(
      std::regex_search(monkey.out, peak, std::regex("\"residentKiB\":\\{[^}]*\"peak\":([0-9]+)")))
      << monkey.out;
  EXPECT_LT(std::stoll(peak[1]), 1'000'000) << monkey.out;
}

using MonkeyRecording = testkit::ShellTest;

// The recording is written beside its name and renamed at the end: what stood at the path stays
// as it was until then, and stays at all when the recording cannot be written.
TEST_F(MonkeyRecording, IsWrittenWholeOrLeavesThePathAsItWas) {
  Outcome ok = run("MAKEOVER --headless --monkey 300 --seed 4294967295 --record new.script");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("\"seed\":4294967295,"), std::string::npos) << ok.out;
  EXPECT_EQ(names(), (std::vector<std::string>{"new.script"}));
  EXPECT_EQ(read("new.script").rfind("# makeover monkey run: 300 events, seed 4294967295", 0), 0u);

  // A disk that fills up: the earlier recording survives, and nothing else is left.
  write("keep.script", "an earlier run\n");
  Outcome full = run("ulimit -f 8; MAKEOVER --headless --monkey 20000 --record keep.script");
  EXPECT_EQ(full.status, 2);
  EXPECT_NE(full.err.find("makeover: cannot write 'keep.script': File too large"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(read("keep.script"), "an earlier run\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"keep.script", "new.script"}));

  // Not a regular file: refused at once, and left as it is.
  std::filesystem::create_directory(folder_ / "folder");
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  for (const char* path : {"folder", "pipe"}) {
    SCOPED_TRACE(path);
    Outcome refused =
        run(std::string("timeout 20 MAKEOVER --headless --monkey 300 --record ") + path);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(std::string("makeover: the monkey's recording: cannot write '") +
                               path + "'"),
              std::string::npos)
        << refused.err;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "folder"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "pipe"));
}

}  // namespace
