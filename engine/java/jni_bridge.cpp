// The native-interface utility over real JNI: the process's VM, the calling thread's environment
// and the lookup of static methods, with every failure logged and its Java exception cleared.
#include "jni_bridge.h"

#include <limits>

#include "engine/core/log.h"

namespace eng::java {

namespace {

// Set once by the host before the game runs and read on the game thread only.
JavaVM* gVm = nullptr;

// Oldest version that has everything used here; every VM of the last decade offers it.
constexpr jint kJniVersion = JNI_VERSION_1_6;

void clearSilently(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

void setVM(JavaVM* vm) {
  gVm = vm;
}

JavaVM* vm() {
  return gVm;
}

JNIEnv* env() {
  if (!gVm) return nullptr;
  void* found = nullptr;
  jint status = gVm->GetEnv(&found, kJniVersion);
  if (status == JNI_OK) return static_cast<JNIEnv*>(found);
  if (status != JNI_EDETACHED) {
    logWrite(LogPriority::Error, kEngineLogTag, "Java VM refused an environment (error %d)",
             static_cast<int>(status));
    return nullptr;
  }
  // The game thread stays attached for the life of the process, so this happens once.
  JNIEnv* attached = nullptr;
#ifdef __ANDROID__
  status = gVm->AttachCurrentThread(&attached, nullptr);
#else
  status = gVm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
  if (status != JNI_OK || !attached) {
    logWrite(LogPriority::Error, kEngineLogTag,
             "cannot attach this thread to the Java VM (error %d)", static_cast<int>(status));
    return nullptr;
  }
  return attached;
}

bool findStaticMethod(StaticMethod& out, const char* className, const char* methodName,
                      const char* descriptor) {
  out = StaticMethod{};
  if (!className || !methodName || !descriptor) {
    logWrite(LogPriority::Error, kEngineLogTag, "Java lookup without a class, name or descriptor");
    return false;
  }
  JNIEnv* e = env();
  if (!e) {
    logWrite(LogPriority::Error, kEngineLogTag, "no Java VM: %s.%s%s is not available", className,
             methodName, descriptor);
    return false;
  }
  // FindClass with an exception already pending is undefined behaviour in JNI.
  clearPendingException(e);

  jclass classId = e->FindClass(className);
  if (!classId) {
    clearSilently(e);
    logWrite(LogPriority::Error, kEngineLogTag, "Java class %s not found", className);
    return false;
  }
  jmethodID methodId = e->GetStaticMethodID(classId, methodName, descriptor);
  if (!methodId) {
    clearSilently(e);
    e->DeleteLocalRef(classId);
    logWrite(LogPriority::Error, kEngineLogTag, "static method %s%s not found in Java class %s",
             methodName, descriptor, className);
    return false;
  }
  out.env = e;
  out.classId = classId;
  out.methodId = methodId;
  return true;
}

bool clearPendingException(JNIEnv* env) {
  if (!env || !env->ExceptionCheck()) return false;
  logWrite(LogPriority::Error, kEngineLogTag, "a Java call threw; the exception was cleared");
  env->ExceptionClear();
  return true;
}

JavaSide::Method JniSide::findStatic(const char* className, const char* methodName,
                                     const char* descriptor) {
  StaticMethod found;
  if (!findStaticMethod(found, className, methodName, descriptor)) return {};
  return {found.classId, found.methodId};
}

void JniSide::callVoid(Method method) {
  JNIEnv* e = env();
  if (!method || !e) return;
  jclass owner = static_cast<jclass>(method.owner);
  e->CallStaticVoidMethod(owner, static_cast<jmethodID>(method.id));
  // A throwing Java method must not leave its exception to the next native-interface call.
  clearPendingException(e);
  e->DeleteLocalRef(owner);
}

bool JniSide::callBool(Method method) {
  JNIEnv* e = env();
  if (!method || !e) return false;
  jclass owner = static_cast<jclass>(method.owner);
  jboolean answer = e->CallStaticBooleanMethod(owner, static_cast<jmethodID>(method.id));
  // The answer of a call that threw means nothing.
  bool yes = !clearPendingException(e) && answer == JNI_TRUE;
  e->DeleteLocalRef(owner);
  return yes;
}

bool JniSide::callBoolWithBytes(Method method, const std::vector<std::uint8_t>& bytes) {
  JNIEnv* e = env();
  if (!method || !e) return false;
  jclass owner = static_cast<jclass>(method.owner);
  bool yes = false;
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
    logWrite(LogPriority::Error, kEngineLogTag, "%zu bytes do not fit in one Java array",
             bytes.size());
  } else if (jbyteArray array = e->NewByteArray(static_cast<jsize>(bytes.size())); !array) {
    // Out of Java memory: the VM has an OutOfMemoryError pending.
    clearPendingException(e);
  } else {
    e->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                          reinterpret_cast<const jbyte*>(bytes.data()));
    if (!clearPendingException(e)) {
      jboolean answer = e->CallStaticBooleanMethod(owner, static_cast<jmethodID>(method.id), array);
      yes = !clearPendingException(e) && answer == JNI_TRUE;
    }
    e->DeleteLocalRef(array);
  }
  e->DeleteLocalRef(owner);
  return yes;
}

}  // namespace eng::java
