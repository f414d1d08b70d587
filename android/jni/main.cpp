// The native entry point on a device: the VM loads the library, hands itself to the engine's
// Java utility and starts the game's app-init hook on the loading thread.
#include <jni.h>

#include "engine/core/application.h"
#include "engine/core/java_bridge.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  eng::java::setVM(vm);
  app_init(eng::java::env());
  return JNI_VERSION_1_6;
}
