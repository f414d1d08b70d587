// A folder of a test's own under the system's temporary folder, made empty and removed with
// everything in it when the test is done; each one has a name no other test or process shares.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testkit {

class TempFolder {
 public:
  explicit TempFolder(const std::string& kind = "test") {
    path_ = std::filesystem::temp_directory_path() /
            ("makeover-" + kind + "-" + std::to_string(getpid()) + "-" + std::to_string(++count_));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  static inline int count_ = 0;
};

}  // namespace testkit
