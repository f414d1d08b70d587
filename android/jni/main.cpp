// The native entry point on a device: the VM loads the library, hands itself to the engine's
// Java utility and starts the game's app-init hook (with the photo overlay) on the loading
// thread; the activity then names the folder of its own where the game keeps its photos.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/core/photo_album.h"
#include "engine/java/java_album.h"
#include "engine/java/jni_bridge.h"
#include "src/photo/photo_overlay.h"

namespace {

constexpr const char* kActivityClass = "com/makeover/game/AppActivity";

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  static eng::java::JniSide java;
  eng::java::setVM(vm);
  eng::setJavaSide(&java);
  app_init_with_photos(eng::java::env());
  return JNI_VERSION_1_6;
}

// AppActivity.setPhotoFolder(String), called from onCreate before the surface exists: each photo
// is kept there for the game's gallery and handed to savePhoto([B)Z for the device's gallery.
extern "C" JNIEXPORT void JNICALL
Java_com_makeover_game_AppActivity_setPhotoFolder(JNIEnv* env, jclass, jstring folder) {
  static std::unique_ptr<eng::java::JavaAlbum> album;
  std::string path;
  if (const char* chars = folder ? env->GetStringUTFChars(folder, nullptr) : nullptr) {
    path = chars;
    env->ReleaseStringUTFChars(folder, chars);
  }
  eng::setPhotoAlbum(nullptr);
  album = std::make_unique<eng::java::JavaAlbum>(path, kActivityClass, "savePhoto");
  eng::setPhotoAlbum(album.get());
}
