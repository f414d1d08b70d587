// Where the photos the game takes are kept: a host installs an album (a folder of PNG files on a
// desktop, the browser's storage, a device's gallery); without one, nothing can be kept and the
// game says so. Photos are named by the album; the game only hands names back to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// No photo read back from an album may be larger than this; bigger files are refused unread.
inline constexpr std::size_t kMaxPhotoBytes = 64u << 20;

class PhotoAlbum {
 public:
  struct Kept {
    bool ok = false;
    std::string where;  // what a person would look for: a path, or the album's own word
    std::string error;  // why not, when !ok
  };

  virtual ~PhotoAlbum() = default;
  // Keeps one photo given as PNG bytes, whole or not at all.
  virtual Kept keep(const std::vector<std::uint8_t>& png) = 0;
  // The names of the photos kept, newest first.
  virtual std::vector<std::string> list() = 0;
  // The PNG bytes of one photo; false with a reason for a name the album does not hold.
  virtual bool read(const std::string& name, std::vector<std::uint8_t>& png,
                    std::string& error) = 0;
  // Lets one photo go; false with a reason for a name the album does not hold.
  virtual bool remove(const std::string& name, std::string& error) = 0;
  // The photo the game shows now, empty when it shows none: a host may offer that one to a
  // grown-up outside the game (the browser's page offers its download).
  virtual void showing(const std::string& name);
  // Where the photos are kept, as a person would look for them; empty when the album has no
  // such place to name.
  virtual std::string keptIn() const;
  // Whether the album can give a photo to a grown-up outside the game (the browser's download),
  // and doing so; false with a reason where it cannot.
  virtual bool canHandOut() const;
  virtual bool handOut(const std::string& name, std::string& error);
};

// The host's album, or one that keeps nothing when no host has installed one.
PhotoAlbum& photoAlbum();
// The host keeps ownership; pass nullptr to go back to none.
void setPhotoAlbum(PhotoAlbum* album);

}  // namespace eng
