// Where asset files are found: an ordered list of folders, searched first to last, so that real
// art in an earlier folder replaces a placeholder in a later one file by file. A name is only
// ever resolved to a file whose real path (symbolic links followed) lies inside one of the
// folders.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::assets {

// No asset of the game comes near this; a bigger file is refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// No path the system opens is longer (PATH_MAX); a longer name is refused before any lookup,
// each of which would walk all of it.
inline constexpr std::size_t kMaxNameBytes = 4096;

void setFolders(std::vector<std::string> folders);

// Where a file's bytes come from: the file itself, unless a source is set that gives them for
// the path (a test's pipe that it feeds slowly, a stalled file system): it returns a descriptor
// open for reading and the bytes the file holds, or -1 to have the file opened as usual.
using FileSource = int (*)(const char* path, std::uintmax_t* size);
void setFileSource(FileSource source);
// Bytes read from asset files since the process started, first bytes included, on any thread.
std::uint64_t bytesRead();

// Called with every name a file is asked for, found or not (a build step lists what the first
// screen reads, so a browser can fetch just that before the first frame); empty: nobody hears.
void setAskObserver(std::function<void(std::string_view name)> observer);

// True for a relative name that stays inside an asset folder: not absolute, no ".." part,
// no backslash, not empty, no longer than kMaxNameBytes.
bool isSafeName(std::string_view name);

// Full path of the first folder's regular file for `name` that stays inside the folders, or
// nothing (also for unsafe names). Files refused on the way are described in `passedOver` when
// it is given.
std::optional<std::string> resolve(std::string_view name,
                                   std::vector<std::string>* passedOver = nullptr);

// Offers the bytes of each folder's file for `name` to `take`, first folder first, until it
// takes one (returns true). A file that exists but is refused (it leads outside the folders,
// is not a regular file, is over kMaxFileBytes, cannot be read) or that `take` turns down adds
// "PATH: why" to `passedOver`; `take` says why in its second argument. False when none was
// taken, including for unsafe names.
// `maxBytes` replaces kMaxFileBytes for kinds of file that are read often and are small.
// `head`, when given, sees a file's first bytes (up to kHeadBytes) and its size before the rest
// is read, and may refuse it with a reason, so that a file of a kind whose size its first bytes
// bound is not read whole to be turned down.
inline constexpr std::size_t kHeadBytes = 64;
using HeadCheck = std::function<bool(const std::uint8_t* head, std::size_t headSize,
                                     std::uintmax_t fileSize, std::string& why)>;
bool readEach(std::string_view name,
              const std::function<bool(std::vector<std::uint8_t>& bytes, std::string& why)>& take,
              std::vector<std::string>& passedOver, std::uintmax_t maxBytes = kMaxFileBytes,
              const HeadCheck& head = {});

// readEach without telling the ask observer: for reading ahead of an ask, which noteAsked()
// reports when it comes. Safe on any thread while the folders stay as they are.
bool readEachUnheard(
    std::string_view name,
    const std::function<bool(std::vector<std::uint8_t>& bytes, std::string& why)>& take,
    std::vector<std::string>& passedOver, std::uintmax_t maxBytes = kMaxFileBytes,
    const HeadCheck& head = {});
void noteAsked(std::string_view name);

// The first folder's file for `name` that can be read, into `out`; false when there is none.
// Files passed over on the way are described in `passedOver` when it is given.
bool readFile(std::string_view name, std::vector<std::uint8_t>& out,
              std::vector<std::string>* passedOver = nullptr,
              std::uintmax_t maxBytes = kMaxFileBytes);

// "missing" when nothing was passed over, else the notes joined by "; ".
std::string describeProblems(const std::vector<std::string>& passedOver);

}  // namespace eng::assets
