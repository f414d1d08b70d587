// The Java side over real JNI: the process's VM, the calling thread's environment, the lookup of
// static methods, and the JavaSide that the game's calls go through. A host with a Java VM (a
// device, the recording VM, a test's real VM) links this module; the game never includes it.
#pragma once

#include <jni.h>

#include "engine/core/java_side.h"

namespace eng::java {

// The VM of the process (a real one on a device or in tests, a recorder in the headless host).
void setVM(JavaVM* vm);
JavaVM* vm();
// The calling thread's environment, attaching the thread when needed; null without a VM.
JNIEnv* env();

struct StaticMethod {
  JNIEnv* env = nullptr;
  jclass classId = nullptr;  // a local reference: the caller deletes it after the call
  jmethodID methodId = nullptr;
};

// Looks up `className` ("com/example/Activity"), then the static method by name and descriptor.
// On failure it logs one error line, clears the pending Java exception and returns false.
bool findStaticMethod(StaticMethod& out, const char* className, const char* methodName,
                      const char* descriptor);

// After a call into Java: true (and the exception logged and cleared) when the call
// threw, so nothing pending leaks into the next native-interface call.
bool clearPendingException(JNIEnv* env);

// The JavaSide over the VM given to setVM.
class JniSide : public JavaSide {
 public:
  Method findStatic(const char* className, const char* methodName, const char* descriptor) override;
  void callVoid(Method method) override;
  bool callBool(Method method) override;
  bool callBoolWithBytes(Method method, const std::vector<std::uint8_t>& bytes) override;
};

}  // namespace eng::java
