// Whole-or-nothing file writes: a temporary file of our own in the destination's folder, every
// write and the close checked, then a rename over the destination.
#include "file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

// Every reason is given as "cannot write 'PATH': why".
bool fail(std::string& error, const std::string& path, const std::string& why) {
  error = "cannot write '" + path + "': " + why;
  return false;
}

bool failWithErrno(std::string& error, const std::string& path) {
  return fail(error, path, std::strerror(errno));
}

// Why `path` may not be replaced, or empty when it may: it is missing or a regular file.
std::string unfitDestination(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st))
    return fs::is_directory(st) ? "it is a folder" : "it is not a regular file";
  return {};
}

// Read once. Linux tells it in /proc without touching it; elsewhere the only way to read the
// mask is to set it and put it back, which must not race with another thread making a file.
mode_t processUmask() {
#ifdef __EMSCRIPTEN__
  // The browser's runtime answers 0777 whatever was set, which would leave every new file
  // unreadable even to this program; its files are the page's own, so the usual mask stands.
  return 022;
#else
  static const mode_t mask = [] {
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
      char line[256];
      unsigned value = 0;
      bool found = false;
      while (!found && std::fgets(line, sizeof line, status))
        found = std::sscanf(line, "Umask: %o", &value) == 1;
      std::fclose(status);
      if (found) return static_cast<mode_t>(value);
    }
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
#endif
}

// The new name itself is made durable too; a folder that cannot be synced costs nothing.
void syncFolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

FileWriter::~FileWriter() {
  discard();
}

bool FileWriter::open(const std::string& path, std::string& error, bool makeFolders) {
  discard();
  failed_ = false;
  finished_ = false;
  if (path.empty() || path.back() == '/') return fail(error, path, "no file name");
  // The system would end the name at the first NUL and write another file than the one asked.
  if (path.find('\0') != std::string::npos)
    return fail(error, path, "a file name cannot hold a NUL byte");
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path real = fs::canonical(target, ec);
    if (ec) return fail(error, path, "it is a link to nothing");
    target = real;
  }
  std::string why = unfitDestination(target.string());
  if (!why.empty()) return fail(error, path, why);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (makeFolders) {
    fs::create_directories(folder, ec);
    if (ec) return fail(error, path, "cannot make its folder (" + ec.message() + ")");
  }

  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return failWithErrno(error, path);
  fd_ = fd;
  temporary_ = name.data();
  destination_ = target.string();
  asked_ = path;

  // mkostemp makes the file private; it gets the mode the destination has, or a new file's.
  struct stat existing {};
  const mode_t mode = ::stat(destination_.c_str(), &existing) == 0 ? existing.st_mode & 07777
                                                                   : 0666 & ~processUmask();
  if (::fchmod(fd_, mode) != 0) {
    failWithErrno(error, path);
    discard();
    return false;
  }
  return true;
}

bool FileWriter::openNew(const std::string& folder, const std::string& prefix,
                         const std::string& suffix, std::string& error) {
  discard();
  failed_ = false;
  finished_ = false;
  std::string pattern = (fs::path(folder) / (prefix + "XXXXXX" + suffix)).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return failWithErrno(error, pattern);
  fd_ = fd;
  temporary_ = destination_ = asked_ = name.data();
  if (::fchmod(fd_, 0666 & ~processUmask()) != 0) {
    failWithErrno(error, asked_);
    discard();
    return false;
  }
  return true;
}

bool FileWriter::write(std::string_view bytes, std::string& error) {
  if (fd_ < 0 || failed_)
    return fail(error, asked_, failed_ ? "an earlier write failed" : "the file is not open");
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed_ = true;
      return failWithErrno(error, asked_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FileWriter::finish(std::string& error) {
  if (finished_) return true;
  if (fd_ < 0 || failed_) {
    fail(error, asked_, "the file was not written whole");
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  if (::close(fd) != 0 || !synced) {
    if (!synced) errno = syncErrno;
    failWithErrno(error, asked_);
    discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool FileWriter::commitNew(const std::string& path, bool& taken, std::string& error) {
  taken = false;
  if (!finish(error)) return false;
  if (path.find('\0') != std::string::npos)
    return fail(error, path, "a file name cannot hold a NUL byte");
  bool named = ::link(temporary_.c_str(), path.c_str()) == 0;
  if (named) {
    ::unlink(temporary_.c_str());
  } else if (errno != EEXIST) {
    // A file system without hard links.
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    named =
        ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!named && errno != EEXIST && errno != EINVAL && errno != ENOSYS)
      return failWithErrno(error, path);
#endif
    if (!named && errno != EEXIST) {
      // Nor such a rename: the name is made first, exclusively, so that it is ours to replace.
      const int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (claim >= 0) {
        ::close(claim);
        named = std::rename(temporary_.c_str(), path.c_str()) == 0;
        if (!named) {
          const int renameErrno = errno;
          ::unlink(path.c_str());  // the empty file made just now
          errno = renameErrno;
          return failWithErrno(error, path);
        }
      }
    }
  }
  if (!named) {
    taken = errno == EEXIST;
    return failWithErrno(error, path);
  }
  temporary_.clear();
  destination_ = path;
  syncFolderOf(destination_);
  return true;
}

bool FileWriter::commit(std::string& error) {
  if (!finish(error)) return false;
  if (temporary_ == destination_) {
    temporary_.clear();
    return true;
  }
  // Checked again just before the rename, which would replace whatever stands there.
  std::string why = unfitDestination(destination_);
  if (!why.empty() || std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    if (why.empty())
      failWithErrno(error, asked_);
    else
      fail(error, asked_, why);
    discard();
    return false;
  }
  temporary_.clear();
  syncFolderOf(destination_);
  return true;
}

void FileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  finished_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool writeFile(const std::string& path, std::string_view bytes, std::string& error,
               bool makeFolders) {
  FileWriter file;
  return file.open(path, error, makeFolders) && file.write(bytes, error) && file.commit(error);
}

}  // namespace eng
