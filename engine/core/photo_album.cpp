// The process's photo album, and the stand-in used while no host has installed one.
#include "photo_album.h"

namespace eng {

void PhotoAlbum::showing(const std::string&) {}

std::string PhotoAlbum::keptIn() const {
  return {};
}

// An album that overrides this must override handOut() too, or the two answers disagree.
bool PhotoAlbum::canHandOut() const {
  return false;
}

bool PhotoAlbum::handOut(const std::string&, std::string& error) {
  error = "this album gives no photo out";
  return false;
}

namespace {

// Overrides just the pure virtuals; the rest falls through to the defaults above.
class NoAlbum : public PhotoAlbum {
 public:
  Kept keep(const std::vector<std::uint8_t>&) override {
    return {false, {}, "this host has no place to keep photos"};
  }
  std::vector<std::string> list() override { return {}; }
  bool read(const std::string& name, std::vector<std::uint8_t>&, std::string& error) override {
    error = "no photo '" + name + "'";
    return false;
  }
  bool remove(const std::string& name, std::string& error) override {
    error = "no photo '" + name + "'";
    return false;
  }
};

NoAlbum noAlbum;
PhotoAlbum* current = &noAlbum;

}  // namespace

PhotoAlbum& photoAlbum() {
  return *current;
}

void setPhotoAlbum(PhotoAlbum* album) {
  current = album ? album : &noAlbum;
}

}  // namespace eng
