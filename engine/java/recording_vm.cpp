// The recording Java side: JNI function tables filled with our own functions, so the game's real
// native-interface calls land here. Every entry the game has no business calling stays null.
#include "recording_vm.h"

#include <cstdarg>
#include <map>
#include <set>
#include <utility>

namespace eng::java {

// Stands in for a Java VM by pointing JNI's function tables at static functions that answer from
// this one object. A caller takes the VM or environment, looks up a class and then a static
// method, and the id it gets back is the address of a stored name and descriptor. Calling through
// that id reads the entry, passes it to the observer and returns a zero value. Failed lookups and
// bad array requests set one shared pending flag, which stays up until the caller clears or
// describes the exception.
struct RecordingJava::Impl {
  struct Method {
    std::string name;
    std::string descriptor;
  };

  explicit Impl(CallObserver observer) : onCall(std::move(observer)) {
    // The handlers are static and receive only the environment or VM pointer, so each table
    // carries the object's address for of() to read back.
    envTable.reserved0 = this;
    envTable.GetVersion = &getVersion;
    envTable.FindClass = &findClass;
    envTable.GetStaticMethodID = &getStaticMethodId;
    envTable.DeleteLocalRef = &deleteLocalRef;
    envTable.ExceptionCheck = &exceptionCheck;
    envTable.ExceptionOccurred = &exceptionOccurred;
    envTable.ExceptionClear = &exceptionClear;
    envTable.ExceptionDescribe = &exceptionDescribe;
    envTable.NewByteArray = &newByteArray;
    envTable.SetByteArrayRegion = &setByteArrayRegion;
    envTable.GetArrayLength = &getArrayLength;
    // Each return type has three entries: variadic, va_list and jvalue array. The C++ wrappers in
    // jni.h forward a variadic call to the va_list entry, so filling the first alone would leave
    // them calling null.
    fillStaticCalls<jobject>(envTable.CallStaticObjectMethod, envTable.CallStaticObjectMethodV,
                             envTable.CallStaticObjectMethodA);
    fillStaticCalls<jboolean>(envTable.CallStaticBooleanMethod, envTable.CallStaticBooleanMethodV,
                              envTable.CallStaticBooleanMethodA);
    fillStaticCalls<jbyte>(envTable.CallStaticByteMethod, envTable.CallStaticByteMethodV,
                           envTable.CallStaticByteMethodA);
    fillStaticCalls<jchar>(envTable.CallStaticCharMethod, envTable.CallStaticCharMethodV,
                           envTable.CallStaticCharMethodA);
    fillStaticCalls<jshort>(envTable.CallStaticShortMethod, envTable.CallStaticShortMethodV,
                            envTable.CallStaticShortMethodA);
    fillStaticCalls<jint>(envTable.CallStaticIntMethod, envTable.CallStaticIntMethodV,
                          envTable.CallStaticIntMethodA);
    fillStaticCalls<jlong>(envTable.CallStaticLongMethod, envTable.CallStaticLongMethodV,
                           envTable.CallStaticLongMethodA);
    fillStaticCalls<jfloat>(envTable.CallStaticFloatMethod, envTable.CallStaticFloatMethodV,
                            envTable.CallStaticFloatMethodA);
    fillStaticCalls<jdouble>(envTable.CallStaticDoubleMethod, envTable.CallStaticDoubleMethodV,
                             envTable.CallStaticDoubleMethodA);
    fillStaticCalls<void>(envTable.CallStaticVoidMethod, envTable.CallStaticVoidMethodV,
                          envTable.CallStaticVoidMethodA);
    env.functions = &envTable;

    vmTable.reserved0 = this;
    vmTable.DestroyJavaVM = &destroyVm;
    vmTable.AttachCurrentThread = &attach;
    vmTable.AttachCurrentThreadAsDaemon = &attach;
    vmTable.DetachCurrentThread = &detach;
    vmTable.GetEnv = &getEnv;
    vm.functions = &vmTable;
  }
  // The tables hold this object's address and env and vm point at its own tables, so a copy would
  // still lead back to the original.
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  static Impl& of(JNIEnv* env) { return *static_cast<Impl*>(env->functions->reserved0); }
  static Impl& of(JavaVM* vm) { return *static_cast<Impl*>(vm->functions->reserved0); }

  static jint JNICALL getVersion(JNIEnv*) { return JNI_VERSION_1_6; }
  static jclass JNICALL findClass(JNIEnv* env, const char* name) {
    Impl& self = of(env);
    // A real VM throws on a null name; an empty one names no class either.
    if (!name || !*name) {
      self.exceptionPending = true;
      return nullptr;
    }
    return &self.classObject;
  }
  static jmethodID JNICALL getStaticMethodId(JNIEnv* env, jclass, const char* name,
                                             const char* descriptor) {
    Impl& self = of(env);
    // Removal goes by name alone, so every descriptor of a removed name fails.
    if (!name || !descriptor || self.missing.count(name)) {
      self.exceptionPending = true;
      return nullptr;
    }
    // Looking up the same name and descriptor again finds the existing entry and gives the same
    // id; another descriptor makes a separate entry.
    auto key = std::make_pair(std::string(name), std::string(descriptor));
    auto found = self.methods.try_emplace(key, Method{key.first, key.second}).first;
    // Map nodes never move, so the entry's address identifies the method for good.
    return reinterpret_cast<jmethodID>(&found->second);
  }
  // References handed out here are addresses of members, so there is nothing to free.
  static void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
  // Byte arrays (a photo handed over) are taken in and their length kept; their bytes go
  // nowhere.
  static jbyteArray JNICALL newByteArray(JNIEnv* env, jsize length) {
    Impl& self = of(env);
    if (length < 0) {
      self.exceptionPending = true;
      return nullptr;
    }
    // One object stands for every array, so the length kept is that of the newest one.
    self.arrayLength = length;
    return &self.byteArray;
  }
  static void JNICALL setByteArrayRegion(JNIEnv* env, jbyteArray, jsize start, jsize length,
                                         const jbyte*) {
    Impl& self = of(env);
    // Subtracting instead of adding start and length keeps large values from overflowing. With 10
    // bytes, start 4 and length 7 give 4 > 3, which raises the exception; length 6 gives 4 > 4 and
    // passes.
    if (start < 0 || length < 0 || start > self.arrayLength - length) self.exceptionPending = true;
  }
  static jsize JNICALL getArrayLength(JNIEnv* env, jarray) { return of(env).arrayLength; }
  static jboolean JNICALL exceptionCheck(JNIEnv* env) {
    return of(env).exceptionPending ? JNI_TRUE : JNI_FALSE;
  }
  static jthrowable JNICALL exceptionOccurred(JNIEnv* env) {
    Impl& self = of(env);
    return self.exceptionPending ? &self.throwable : nullptr;
  }
  static void JNICALL exceptionClear(JNIEnv* env) { of(env).exceptionPending = false; }
  // A real VM prints and clears the exception.
  static void JNICALL exceptionDescribe(JNIEnv* env) { of(env).exceptionPending = false; }

  // The observer runs inside the Java call, on the caller's thread, before the zero result is
  // returned.
  void called(jmethodID id) {
    if (!id) return;
    const Method& method = *reinterpret_cast<const Method*>(id);
    if (onCall) onCall(method.name, method.descriptor);
  }
  template <class R>
  static R JNICALL callStatic(JNIEnv* env, jclass, jmethodID id, ...) {
    of(env).called(id);
    // R() is null, zero or JNI_FALSE by type, and is also valid for void. The call's arguments are
    // never read.
    return R();
  }
  template <class R>
  static R JNICALL callStaticV(JNIEnv* env, jclass, jmethodID id, va_list) {
    of(env).called(id);
    return R();
  }
  template <class R>
  static R JNICALL callStaticA(JNIEnv* env, jclass, jmethodID id, const jvalue*) {
    of(env).called(id);
    return R();
  }
  // The parameter types are deduced from the table's own entries, so a handler whose signature
  // differs does not compile.
  template <class R, class F, class FV, class FA>
  static void fillStaticCalls(F& call, FV& callV, FA& callA) {
    call = &callStatic<R>;
    callV = &callStaticV<R>;
    callA = &callStaticA<R>;
  }

  // The VM belongs to the RecordingJava that holds it, so a caller's request to destroy it is
  // refused.
  static jint JNICALL destroyVm(JavaVM*) { return JNI_ERR; }
  static jint JNICALL attach(JavaVM* vm, void** penv, void*) {
    if (!penv) return JNI_ERR;
    *penv = &of(vm).env;
    return JNI_OK;
  }
  static jint JNICALL detach(JavaVM*) { return JNI_OK; }
  // Every thread counts as attached and any version is accepted, so callers never see
  // JNI_EDETACHED.
  static jint JNICALL getEnv(JavaVM* vm, void** penv, jint) { return attach(vm, penv, nullptr); }

  CallObserver onCall;
  // The braces zero the table, which is what leaves unassigned entries null.
  JNINativeInterface_ envTable{};
  JNIInvokeInterface_ vmTable{};
  JNIEnv env{};
  JavaVM vm{};
  // Only the addresses of these three objects are used, as non-null handles.
  _jclass classObject;
  _jthrowable throwable;
  _jbyteArray byteArray;
  jsize arrayLength = 0;
  std::map<std::pair<std::string, std::string>, Method> methods;
  // The transparent comparison lets a lookup test a plain C string without building a std::string.
  std::set<std::string, std::less<>> missing;
  bool exceptionPending = false;
};

RecordingJava::RecordingJava(CallObserver onCall)
    : impl_(std::make_unique<Impl>(std::move(onCall))) {}

RecordingJava::~RecordingJava() = default;

// The pointer is valid only while this RecordingJava lives; the same holds for env().
JavaVM* RecordingJava::vm() {
  return &impl_->vm;
}
JNIEnv* RecordingJava::env() {
  return &impl_->env;
}

// Ids handed out earlier keep working and are still reported, because only the lookup consults
// this set.
void RecordingJava::removeMethod(std::string name) {
  impl_->missing.insert(std::move(name));
}

}  // namespace eng::java
