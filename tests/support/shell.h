// A test fixture that runs the built program the way a tester does, through bash: each test gets
// a fresh working folder of its own (removed afterwards), and each run gives its status and what
// it printed on each stream. MAKEOVER in a command stands for the program (MAKEOVER_BINARY).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testkit {

class ShellTest : public ::testing::Test {
 protected:
  struct Outcome {
    int status = -1;  // the exit status, or -1 when the shell itself was killed
    std::string out;
    std::string err;
  };

  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    base_ = std::filesystem::temp_directory_path() /
            ("makeover_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
             std::to_string(getpid()));
    folder_ = base_ / "work";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  // Runs `command` in the working folder; its streams are kept beside that folder, not in it.
  Outcome run(std::string command) const {
#ifdef MAKEOVER_BINARY
    for (std::size_t at; (at = command.find("MAKEOVER")) != std::string::npos;)
      command.replace(at, 8, "'" MAKEOVER_BINARY "'");
#endif
    {
      std::ofstream script(base_ / "command.sh");
      script << "cd '" << folder_.string() << "' || exit 99\n" << command << "\n";
    }
    const std::string shell = "bash '" + (base_ / "command.sh").string() + "' >'" +
                              (base_ / "stdout").string() + "' 2>'" +
                              (base_ / "stderr").string() + "'";
    Outcome o;
    const int raw = std::system(shell.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = contents(base_ / "stdout");
    o.err = contents(base_ / "stderr");
    return o;
  }

  // A file of the working folder.
  std::string read(const std::string& name) const { return contents(folder_ / name); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::symlink_status(folder_ / name));
  }
  // Every name in the working folder, hidden ones too (a temporary file left behind shows).
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path folder_;

 private:
  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path base_;
};

}  // namespace testkit
