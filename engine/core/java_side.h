// The app's Java side as the game sees it: static methods of the activity, found by class, name
// and descriptor, and called with no arguments or with one byte array. Hosts install one (real
// JNI on a device, a recorder elsewhere); without one every lookup fails, which callers treat as
// a missing method.
#pragma once

#include <cstdint>
#include <vector>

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
  // The same for a method of descriptor ([B)Z, handed a new Java byte array holding `bytes`
  // (false without calling when the array cannot be made, e.g. past 2 GiB).
  virtual bool callBoolWithBytes(Method method, const std::vector<std::uint8_t>& bytes) = 0;
};

// The host's Java side, or one on which every lookup fails when no host has installed one.
JavaSide& javaSide();
// The host keeps ownership; pass nullptr to go back to no Java side.
void setJavaSide(JavaSide* side);

}  // namespace eng
