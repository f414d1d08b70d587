// Whole-or-nothing file writes: the destination changes only by a rename of a complete file,
// anything but a regular file at the path is refused and left as it was, and a failed or
// abandoned write leaves no file behind but what stood there before.
#include "engine/core/file_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks whole-file writes against a real folder on disk, made before each test and removed after
// it. A test puts a file, link or pipe in place, calls eng::writeFile or drives an eng::FileWriter
// by hand through open, write and commit, then compares the bytes at the destination and, in most
// cases, the full list of names in the folder. The list matters as much as the bytes, since a
// stray temporary file would leave the destination's contents correct.
class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. The
    // path is worked out once, so a child forked by a test still uses its parent's folder.
    folder_ = fs::temp_directory_path() / ("file_write_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string contents(const std::string& file) {
    // A file that cannot be opened reads as an empty string, so a match with non-empty text also
    // proves the file is there.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void put(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Every name in the folder, hidden ones too: a temporary file left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_))
      out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

TEST_F(FileWriteTest, ReplacesAFileWholeKeepingItsModeAndMakesFoldersWhenAsked) {
  const std::string file = path("shot.png");
  put(file, "old");
  ::chmod(file.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(eng::writeFile(file, "new bytes", error)) << error;
  EXPECT_EQ(contents(file), "new bytes");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits. 0640 differs from the 0644 a plain new file gets under the
  // common umask of 022, so a replacement that lost the old mode would show here.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), (std::vector<std::string>{"shot.png"}));

  const std::string deep = path("a/b/c.txt");
  EXPECT_FALSE(eng::writeFile(deep, "x", error));
  EXPECT_EQ(error.rfind("cannot write '" + deep + "': ", 0), 0u) << error;
  ASSERT_TRUE(eng::writeFile(deep, "x", error, true)) << error;
  EXPECT_EQ(contents(deep), "x");
}

TEST_F(FileWriteTest, RefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
  const std::string pipe = path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = path("folder");
  fs::create_directory(folder);
  const std::string dangling = path("dangling");
  fs::create_symlink(path("nowhere"), dangling);
  struct Case {
    std::string path;
    const char* why;
  };
  // The length 8 in the NUL case counts 3 letters, the NUL and 4 more letters; without it the
  // string would stop at "bad" and name an ordinary file.
  const Case cases[] = {
      {pipe, "it is not a regular file"},
      {folder, "it is a folder"},
      {dangling, "it is a link to nothing"},
      {std::string("bad\0name", 8), "a file name cannot hold a NUL byte"},
      {path("ends/"), "no file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    EXPECT_FALSE(eng::writeFile(c.path, "bytes", error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "folder", "pipe"}));
}

TEST_F(FileWriteTest, ALinkIsFollowedAndStaysALink) {
  const std::string real = path("real.txt");
  put(real, "old");
  const std::string link = path("link.txt");
  fs::create_symlink(real, link);
  std::string error;
  ASSERT_TRUE(eng::writeFile(link, "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(real), "new");
}

TEST_F(FileWriteTest, AnAbandonedFileLeavesTheDestinationAsItWas) {
  const std::string file = path("record.script");
  put(file, "earlier run");
  {
    // The writer is destroyed at the end of this block without a commit, which is what abandons
    // the write; the checks after the block look at the folder once that has happened.
    eng::FileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file, error)) << error;
    ASSERT_TRUE(writer.write("half a recor", error)) << error;
    // Written through: the temporary file already holds every byte.
    EXPECT_EQ(contents(writer.temporaryPath()), "half a recor");
    EXPECT_EQ(contents(file), "earlier run");
  }
  EXPECT_EQ(contents(file), "earlier run");
  EXPECT_EQ(names(), (std::vector<std::string>{"record.script"}));
}

TEST_F(FileWriteTest, ANewFileOfItsOwnNameIsTheFileItself) {
  eng::FileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.openNew(folder_.string(), "run-", ".script", error)) << error;
  EXPECT_EQ(writer.temporaryPath(), writer.destination());
  const std::string name = fs::path(writer.destination()).filename().string();
  EXPECT_EQ(name.rfind("run-", 0), 0u);
  EXPECT_EQ(name.size(), std::string("run-XXXXXX.script").size());
  ASSERT_TRUE(writer.write("events", error)) << error;
  ASSERT_TRUE(writer.commit(error)) << error;
  EXPECT_EQ(contents(path(name)), "events");
  EXPECT_EQ(names(), (std::vector<std::string>{name}));
}

// A disk that fills up, made with a file size limit in a child process: the write fails with a
// reason, the old file is untouched and no temporary file is left.
TEST_F(FileWriteTest, AFailedWriteKeepsWhatWasThereAndLeavesNothingElse) {
  const std::string file = path("shot.png");
  put(file, "the picture before");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the size limit raises SIGXFSZ, which by default kills the process; ignored, it
    // lets the write fail with EFBIG, whose text is "File too large". The limit of 4096 bytes is
    // far below the 100000 written and binds only the child.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, 4096
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool wrote = eng::writeFile(file, std::string(100000, 'x'), error);
    const bool said = error.find("File too large") != std::string::npos;
    // A gtest failure recorded in the child would not reach the parent, so the exit code carries
    // the verdict. _exit also skips the fixture's TearDown, which would delete the folder the
    // parent still has to check.
    _exit(!wrote && said ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the reason";
  EXPECT_EQ(contents(file), "the picture before");
  EXPECT_EQ(names(), (std::vector<std::string>{"shot.png"}));
}

}  // namespace
