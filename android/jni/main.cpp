// The native entry point on a device: the VM loads the library, hands itself to the engine's
// Java utility and starts the game's app-init hook on the loading thread.
#include <jni.h>

#include "engine/java/jni_bridge.h"
#include "src/app/game_app.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  static eng::java::JniSide java;
  eng::java::setVM(vm);
  eng::setJavaSide(&java);
  app_init(eng::java::env());
  return JNI_VERSION_1_6;
}
