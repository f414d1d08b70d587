// The device album: the folder's copy first, then the bytes to the activity's method.
#include "java_album.h"

#include "engine/core/java_side.h"

namespace eng::java {

JavaAlbum::JavaAlbum(std::string folder, std::string className, std::string methodName)
    : FolderAlbum(std::move(folder)),
      className_(std::move(className)),
      methodName_(std::move(methodName)) {}

PhotoAlbum::Kept JavaAlbum::keep(const std::vector<std::uint8_t>& png) {
  Kept kept = FolderAlbum::keep(png);
  if (!kept.ok) return kept;
  JavaSide& java = javaSide();
  JavaSide::Method method = java.findStatic(className_.c_str(), methodName_.c_str(), kDescriptor);
  if (!method || !java.callBoolWithBytes(method, png)) {
    kept.ok = false;
    kept.error = "the device's gallery did not take it (kept in " + kept.where + ")";
  }
  return kept;
}

}  // namespace eng::java
