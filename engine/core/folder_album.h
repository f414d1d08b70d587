// A photo album in a folder of PNG files, named by the UTC time each was taken
// ("photo-20261224-153012-345.png"), so that the names sort by time; and where a desktop user
// keeps pictures. Files are written whole or not at all, and the album reads, lists and removes
// only files named as it names them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "photo_album.h"

namespace eng {

class FolderAlbum : public PhotoAlbum {
 public:
  // Milliseconds since 1970 (UTC); tests hand in their own clock.
  using Clock = std::function<std::int64_t()>;

  explicit FolderAlbum(std::string folder, Clock clock = {});

  const std::string& folder() const { return folder_; }

  // Makes the folder (and those above it) when it is missing. Never replaces a photo: a name
  // already taken moves on by a millisecond.
  Kept keep(const std::vector<std::uint8_t>& png) override;
  // At most kMaxListed, the newest.
  std::vector<std::string> list() override;
  bool read(const std::string& name, std::vector<std::uint8_t>& png, std::string& error) override;
  bool remove(const std::string& name, std::string& error) override;
  // The folder, with the home folder written "~".
  std::string keptIn() const override;

  // True for the names this album gives its photos (and nothing with a folder in it).
  static bool isPhotoName(std::string_view name);
  // The name of a photo taken at `millis` since 1970.
  static std::string nameFor(std::int64_t millis);

  static constexpr std::size_t kMaxListed = 10000;

 private:
  std::string folder_;
  Clock clock_;
};

// The user's pictures folder: $XDG_PICTURES_DIR when set, else the XDG_PICTURES_DIR line of
// the user-dirs file ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs"), else ~/Pictures. Empty
// when there is no home folder to start from.
std::string userPicturesFolder();

}  // namespace eng
