// Asset folders and the safe lookup of asset names inside them.
#include "assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace eng::assets {

namespace fs = std::filesystem;

namespace {

// Never destroyed: the reading-ahead thread may still be in a lookup while the process exits.
std::vector<std::string>& folders() {
  static auto* list = new std::vector<std::string>();
  return *list;
}

// True when `path` is `root` or lies below it; both are real paths.
bool inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// The real paths of the folders that exist now; computed per lookup, since folders may be made
// after they are configured.
std::vector<fs::path> realFolders() {
  std::vector<fs::path> roots;
  for (const std::string& folder : folders()) {
    std::error_code ec;
    fs::path real = fs::canonical(folder.empty() ? "." : folder, ec);
    if (!ec) roots.push_back(std::move(real));
  }
  return roots;
}

enum class Lookup { Absent, Refused, Usable };

// Whether `path` names a regular file that stays inside the folders; `why` says what is wrong
// with a file that exists but is refused.
Lookup check(const std::string& path, const std::vector<fs::path>& roots, std::string& why) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return Lookup::Absent;
  fs::path real = fs::canonical(path, ec);
  if (ec) {
    // A link to nothing is as good as no file.
    if (fs::is_symlink(status)) return Lookup::Absent;
    why = ec.message();
    return Lookup::Refused;
  }
  bool contained = false;
  for (const fs::path& root : roots)
    contained = contained || inside(real, root);
  if (!contained) {
    why = "leads outside the asset folders (to " + real.string() + ")";
    return Lookup::Refused;
  }
  if (!fs::is_regular_file(real, ec)) {
    why = "is not a regular file";
    return Lookup::Refused;
  }
  return Lookup::Usable;
}

std::atomic<FileSource> fileSource{nullptr};
std::atomic<std::uint64_t> bytesReadSoFar{0};

// Reads up to `want` bytes into `to`, as many as come before the end; -1 on an error.
ssize_t readUpTo(int fd, std::uint8_t* to, std::size_t want) {
  std::size_t got = 0;
  while (got < want) {
    ssize_t n = ::read(fd, to + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytesReadSoFar.fetch_add(got, std::memory_order_relaxed);
  return static_cast<ssize_t>(got);
}

// Reads the whole file; on failure `why` says what went wrong. The size is taken from the open
// file, so the cap holds even if the file is swapped meanwhile. Read front to back, so that a
// source without seeking (a test's pipe) reads as a file does.
bool readWhole(const std::string& path, std::vector<std::uint8_t>& out, std::string& why,
               std::uintmax_t maxBytes, const HeadCheck& head) {
  std::uintmax_t size = 0;
  const FileSource source = fileSource.load(std::memory_order_acquire);
  int fd = source ? source(path.c_str(), &size) : -1;
  const bool given = fd >= 0;
  // Not blocking: a pipe put in the file's place since it was looked at would wait for a writer.
  if (!given) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  if (!given) {
    struct stat info {};
    ok = ::fstat(fd, &info) == 0;
    if (!ok) why = std::strerror(errno);
    if (ok && !S_ISREG(info.st_mode)) {
      why = "is not a regular file";
      ok = false;
    }
    size = ok ? static_cast<std::uintmax_t>(info.st_size) : 0;
  }
  if (ok && size > maxBytes) {
    why = "is over the cap of " + std::to_string(maxBytes >> 20) + " MiB (" + std::to_string(size) +
          " bytes)";
    ok = false;
  }
  // Looked at before the memory for the whole file is asked for.
  std::uint8_t first[kHeadBytes];
  std::size_t got = 0;
  if (ok && head) {
    ssize_t n =
        readUpTo(fd, first, std::min<std::size_t>(static_cast<std::size_t>(size), kHeadBytes));
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    } else {
      got = static_cast<std::size_t>(n);
      ok = head(first, got, size, why);
    }
  }
  std::vector<std::uint8_t> bytes;
  if (ok) {
    try {
      bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      why = "not enough memory to read it";
      ok = false;
    }
  }
  if (ok) {
    std::copy(first, first + std::min(got, bytes.size()), bytes.begin());
    ssize_t n = got < bytes.size() ? readUpTo(fd, bytes.data() + got, bytes.size() - got) : 0;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    } else {
      bytes.resize(got + static_cast<std::size_t>(n));  // shorter when it shrank while read
    }
  }
  ::close(fd);
  if (ok) out = std::move(bytes);
  return ok;
}

std::string pathIn(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

}  // namespace

void setFileSource(FileSource source) {
  fileSource.store(source, std::memory_order_release);
}

std::uint64_t bytesRead() {
  return bytesReadSoFar.load(std::memory_order_relaxed);
}

void setFolders(std::vector<std::string> list) {
  folders() = std::move(list);
}

namespace {
std::function<void(std::string_view)>& askObserver() {
  static std::function<void(std::string_view)> observer;
  return observer;
}
}  // namespace

void setAskObserver(std::function<void(std::string_view name)> observer) {
  askObserver() = std::move(observer);
}

bool isSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.size() > kMaxNameBytes) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> resolve(std::string_view name, std::vector<std::string>* passedOver) {
  if (!isSafeName(name)) return std::nullopt;
  std::vector<fs::path> roots = realFolders();
  for (const std::string& folder : folders()) {
    std::string path = pathIn(folder, name);
    std::string why;
    Lookup found = check(path, roots, why);
    if (found == Lookup::Usable) return path;
    if (found == Lookup::Refused && passedOver) passedOver->push_back(path + ": " + why);
  }
  return std::nullopt;
}

bool readEach(std::string_view name,
              const std::function<bool(std::vector<std::uint8_t>& bytes, std::string& why)>& take,
              std::vector<std::string>& passedOver, std::uintmax_t maxBytes,
              const HeadCheck& head) {
  noteAsked(name);
  return readEachUnheard(name, take, passedOver, maxBytes, head);
}

void noteAsked(std::string_view name) {
  if (askObserver()) askObserver()(name);
}

bool readEachUnheard(
    std::string_view name,
    const std::function<bool(std::vector<std::uint8_t>& bytes, std::string& why)>& take,
    std::vector<std::string>& passedOver, std::uintmax_t maxBytes, const HeadCheck& head) {
  if (!isSafeName(name)) return false;
  std::vector<fs::path> roots = realFolders();
  for (const std::string& folder : folders()) {
    std::string path = pathIn(folder, name);
    std::string why;
    Lookup found = check(path, roots, why);
    if (found == Lookup::Absent) continue;
    std::vector<std::uint8_t> bytes;
    if (found == Lookup::Usable && readWhole(path, bytes, why, maxBytes, head) && take(bytes, why))
      return true;
    passedOver.push_back(path + ": " + why);
  }
  return false;
}

bool readFile(std::string_view name, std::vector<std::uint8_t>& out,
              std::vector<std::string>* passedOver, std::uintmax_t maxBytes) {
  std::vector<std::string> notes;
  bool found = readEach(
      name,
      [&](std::vector<std::uint8_t>& bytes, std::string&) {
        out = std::move(bytes);
        return true;
      },
      notes, maxBytes);
  if (passedOver) *passedOver = std::move(notes);
  return found;
}

std::string describeProblems(const std::vector<std::string>& passedOver) {
  if (passedOver.empty()) return "missing";
  std::string text;
  for (const std::string& note : passedOver)
    text += (text.empty() ? "" : "; ") + note;
  return text;
}

}  // namespace eng::assets
