// The app's Java side as the game sees it: static methods of the activity, found by class, name
// and descriptor, and called with no arguments. Hosts install one (real JNI on a device, a
// recorder elsewhere); without one every lookup fails, which callers treat as a missing method.
#pragma once

namespace eng {

class JavaSide {
 public:
  // A found static method. Opaque to callers; empty when the lookup failed.
  struct Method {
    void* owner = nullptr;  // the class, held until the method is called
    void* id = nullptr;
    explicit operator bool() const { return id != nullptr; }
  };

  virtual ~JavaSide() = default;
  // Looks the method up. On failure it logs one error line, leaves nothing pending on the Java
  // side and returns an empty Method.
  virtual Method findStatic(const char* className, const char* methodName,
                            const char* descriptor) = 0;
  // Calls a found method once and lets its class go. A call that throws is logged and cleared,
  // so nothing leaks into the next call; callBool then answers false.
  virtual void callVoid(Method method) = 0;
  virtual bool callBool(Method method) = 0;
};

// The host's Java side, or one on which every lookup fails when no host has installed one.
JavaSide& javaSide();
// The host keeps ownership; pass nullptr to go back to no Java side.
void setJavaSide(JavaSide* side);

}  // namespace eng
