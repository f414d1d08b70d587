// The folder album: time-named PNG files written through the whole-or-nothing writer, listed
// newest first; and the XDG lookup of the user's pictures folder.
#include "folder_album.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "file_write.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

// Stores photos under names that spell out the UTC millisecond, so sorting the names sorts the
// photos. keep() takes a free name from nameFor() and hands the bytes to writeFile(), while
// list(), read() and remove() accept only what isPhotoName() passes. The layout of a name is
// spread over nameFor(), kNameLength and isPhotoName(), which must change together.
// userPicturesFolder() stands apart from the class and works from the environment, the user-dirs
// file and the home folder.
constexpr std::string_view kPrefix = "photo-";
constexpr std::string_view kSuffix = ".png";
// "photo-" YYYYMMDD "-" HHMMSS "-" mmm ".png"
constexpr std::size_t kNameLength = 6 + 8 + 1 + 6 + 1 + 3 + 4;
// A user-dirs file is a few lines; anything far bigger is not one.
constexpr std::uintmax_t kMaxUserDirsBytes = 64 * 1024;
// How many milliseconds keep() moves on past names already taken before it gives up.
constexpr int kMaxNameTries = 1000;

std::int64_t wallClock() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A relative path counts as unset, since it would depend on the folder the program was started in.
std::string absoluteOrEmpty(const char* value) {
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// The user database is asked only when HOME is unset or not absolute.
std::string homeFolder() {
  std::string home = absoluteOrEmpty(std::getenv("HOME"));
  if (!home.empty()) return home;
  if (const passwd* user = ::getpwuid(::getuid())) return absoluteOrEmpty(user->pw_dir);
  return {};
}

// The value of XDG_PICTURES_DIR in a user-dirs file: a quoted path, absolute or starting with
// $HOME, with backslash escapes. Empty when the file has no usable line.
std::string picturesLine(const std::string& file, const std::string& home) {
  std::error_code ec;
  // When file_size fails it returns the largest uintmax_t, so the size test turns that case down
  // as well.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxUserDirsBytes || ec)
    return {};
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    std::string_view v = line;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
      v.remove_prefix(1);
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    if (v.substr(0, key.size()) != key) continue;
    v.remove_prefix(key.size());
    if (v.size() < 2 || v.front() != '"') continue;
    std::size_t close = v.find('"', 1);
    while (close != std::string_view::npos && v[close - 1] == '\\')
      close = v.find('"', close + 1);
    if (close == std::string_view::npos) continue;
    std::string path;
    std::string_view quoted = v.substr(1, close - 1);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
      path += quoted[i];
    }
    constexpr std::string_view homeVar = "$HOME";
    // $HOME must be a whole path component: with home "/home/u", "$HOME/Pics" becomes
    // "/home/u/Pics", while "$HOMEX/Pics" is left alone and then dropped for not starting with a
    // slash.
    if (path.compare(0, homeVar.size(), homeVar) == 0 &&
        (path.size() == homeVar.size() || path[homeVar.size()] == '/')) {
      // Without a home folder this line is unusable, but a path found on an earlier line stands.
      if (home.empty()) continue;
      path = home + path.substr(homeVar.size());
    }
    // The last line wins, as in a shell that sources the file.
    if (!path.empty() && path.front() == '/') found = path;
  }
  return found;
}

}  // namespace

// An empty clock is replaced by wallClock, so keep() can call clock_ without a check.
FolderAlbum::FolderAlbum(std::string folder, Clock clock)
    : folder_(std::move(folder)), clock_(clock ? std::move(clock) : Clock(wallClock)) {}

std::string FolderAlbum::nameFor(std::int64_t millis) {
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  int rest = static_cast<int>(millis % 1000);
  // Division rounds towards zero, so a time before 1970 has to borrow a second: -1 gives 0 seconds
  // and rest -1, which becomes second -1 and rest 999, or 23:59:59.999 on 31 December 1969.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[40];
  // Years past 9999 wrap to four digits, which keeps the name at the 29 characters isPhotoName()
  // demands.
  std::snprintf(text, sizeof text, "photo-%04d%02d%02d-%02d%02d%02d-%03d.png",
                (utc.tm_year + 1900) % 10000, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec, rest);
  return text;
}

// Checks the shape only, so a month 13 passes. Every position is fixed or a digit, which leaves no
// room for a slash.
bool FolderAlbum::isPhotoName(std::string_view name) {
  if (name.size() != kNameLength || name.substr(0, kPrefix.size()) != kPrefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return false;
  // The length check above makes the stamp exactly 29 - 6 - 4 = 19 characters, so the fixed
  // positions below lie inside it.
  std::string_view stamp =
      name.substr(kPrefix.size(), kNameLength - kPrefix.size() - kSuffix.size());
  // YYYYMMDD-HHMMSS-mmm
  return stamp[8] == '-' && stamp[15] == '-' && digits(stamp.substr(0, 8)) &&
         digits(stamp.substr(9, 6)) && digits(stamp.substr(16, 3));
}

PhotoAlbum::Kept FolderAlbum::keep(const std::vector<std::uint8_t>& png) {
  Kept kept;
  if (folder_.empty()) {
    kept.error = "there is no pictures folder (no home folder)";
    return kept;
  }
  if (png.empty() || png.size() > kMaxPhotoBytes) {
    kept.error = "a photo of " + std::to_string(png.size()) + " bytes is not kept";
    return kept;
  }
  std::error_code ec;
  // A link to nothing on the way would be told as "File exists"; it is told as what it is.
  for (fs::path part = fs::path(folder_); !part.empty() && part != part.parent_path();
       part = part.parent_path()) {
    if (fs::is_symlink(fs::symlink_status(part, ec)) && !fs::exists(fs::status(part, ec))) {
      kept.error = "cannot make the folder '" + folder_ + "': '" + part.string() +
                   "' is a link to nothing (to '" + fs::read_symlink(part, ec).string() + "')";
      return kept;
    }
  }
  fs::create_directories(folder_, ec);
  if (ec) {
    kept.error = "cannot make the folder '" + folder_ + "': " + ec.message();
    return kept;
  }
  // Written under a name of its own first, then given the first free name from the clock's
  // on, each claimed in one step: another player keeping photos into the same folder at the
  // same moment gets another name, never this one.
  FileWriter file;
  std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (!file.openNew(folder_, ".photo-", ".png", kept.error) || !file.write(bytes, kept.error))
    return kept;
  std::int64_t millis = clock_();
  for (int tries = 0; tries <= kMaxNameTries; ++tries, ++millis) {
    const std::string path = (fs::path(folder_) / nameFor(millis)).string();
    bool taken = false;
    if (file.commitNew(path, taken, kept.error)) {
      kept.ok = true;
      kept.where = path;
      kept.error.clear();
      return kept;
    }
    if (!taken) return kept;
  }
  kept.error = "no free name for a photo in '" + folder_ + "'";
  return kept;
}

std::vector<std::string> FolderAlbum::list() {
  std::vector<std::string> names;
  std::error_code ec;
  auto newestFirst = [&names] {
    std::sort(names.begin(), names.end(), std::greater<>());
    if (names.size() > kMaxListed) names.resize(kMaxListed);
  };
  // A missing folder sets ec at once and gives an empty list; an error midway ends the walk and
  // keeps the names gathered so far.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Links are left out: the album removes what it lists, and only its own files.
    if (!isPhotoName(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    names.push_back(std::move(name));
    // Trimming at 20000 names back to the newest 10000 bounds the memory in a huge folder. A
    // dropped name already has 10000 newer ones, so it could not be in the result.
    if (names.size() >= 2 * kMaxListed) newestFirst();
  }
  newestFirst();
  return names;
}

bool FolderAlbum::read(const std::string& name, std::vector<std::uint8_t>& png,
                       std::string& error) {
  if (!isPhotoName(name)) {
    error = "no photo '" + name + "'";
    return false;
  }
  std::string path = (fs::path(folder_) / name).string();
  // O_NOFOLLOW makes the open fail when the name is a link, in keeping with list().
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  // Asks the open descriptor rather than the path, so the type and size are those of the very file
  // being read. The size is checked before it decides how much memory to allocate.
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok || st.st_size <= 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxPhotoBytes) {
    error = "cannot read '" + path +
            "': " + (ok ? "it is " + std::to_string(st.st_size) + " bytes" : "not a regular file");
    ::close(fd);
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // One read may return fewer bytes than asked, so it goes on until the buffer is full. An error
  // or an early end leaves got short, which the check after the loop reports.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != bytes.size()) {
    error = "cannot read '" + path + "': it ended early";
    return false;
  }
  // The caller's png is touched only here, so a failed read leaves it as it was.
  png = std::move(bytes);
  return true;
}

std::string FolderAlbum::keptIn() const {
  const std::string home = homeFolder();
  if (home.size() > 1 && folder_.starts_with(home) &&
      (folder_.size() == home.size() || folder_[home.size()] == '/')) {
    std::string_view rest(folder_);
    rest.remove_prefix(home.size());
    std::string out(1, '~');
    out.append(rest);
    return out;
  }
  return folder_;
}

bool FolderAlbum::remove(const std::string& name, std::string& error) {
  std::string path = (fs::path(folder_) / name).string();
  std::error_code ec;
  // The name is tested before the path is looked up, and the link itself is examined, so a link is
  // refused like a missing photo.
  if (!isPhotoName(name) || !fs::is_regular_file(fs::symlink_status(path, ec))) {
    error = "no photo '" + name + "'";
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    error = "cannot remove '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string userPicturesFolder() {
  std::string set = absoluteOrEmpty(std::getenv("XDG_PICTURES_DIR"));
  if (!set.empty()) return set;
  std::string home = homeFolder();
  std::string config = absoluteOrEmpty(std::getenv("XDG_CONFIG_HOME"));
  if (config.empty() && !home.empty()) config = home + "/.config";
  // A set XDG_CONFIG_HOME is searched even without a home folder, since the line there may hold an
  // absolute path.
  if (!config.empty()) {
    std::string fromFile = picturesLine(config + "/user-dirs.dirs", home);
    if (!fromFile.empty()) return fromFile;
  }
  return home.empty() ? std::string() : home + "/Pictures";
}

}  // namespace eng
