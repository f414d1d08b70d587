// A Java side for hosts that have no Java VM: a hand-built VM whose classes all exist and whose
// static methods all exist, do nothing and return zero, and which reports every call made.
#pragma once

#include <jni.h>

#include <functional>
#include <memory>
#include <string>

namespace eng::java {

class RecordingJava {
 public:
  // Called with the static method's name and descriptor each time the game calls one.
  using CallObserver = std::function<void(const std::string& name, const std::string& descriptor)>;

  explicit RecordingJava(CallObserver onCall);
  ~RecordingJava();
  RecordingJava(const RecordingJava&) = delete;
  RecordingJava& operator=(const RecordingJava&) = delete;

  JavaVM* vm();
  JNIEnv* env();
  // From now on this static method is missing: its lookup fails with a pending Java exception,
  // as on a device whose activity does not define it.
  void removeMethod(std::string name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::java
