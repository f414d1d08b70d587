// The photo album of a device: each photo is kept in a folder of the app's own (for the game's
// gallery) and handed, as PNG bytes, to one static method of the activity of descriptor ([B)Z,
// which puts it in the device's gallery and answers whether it took it.
#pragma once

#include <string>

#include "engine/core/folder_album.h"

namespace eng::java {

class JavaAlbum : public FolderAlbum {
 public:
  // `className` as JNI spells it ("com/example/Activity"); `methodName` of descriptor ([B)Z.
  JavaAlbum(std::string folder, std::string className, std::string methodName);

  // Kept only when both the folder and the Java side took it; the folder's copy stays when the
  // Java side refused (the game's gallery still shows it).
  Kept keep(const std::vector<std::uint8_t>& png) override;

  static constexpr const char* kDescriptor = "([B)Z";

 private:
  std::string className_;
  std::string methodName_;
};

}  // namespace eng::java
