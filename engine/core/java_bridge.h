// The native-interface utility: finds a static Java method and hands back what is needed to call
// it. The host gives the Java VM; without one every lookup fails, which callers treat as a
// missing method.
#pragma once

#include <jni.h>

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

}  // namespace eng::java
