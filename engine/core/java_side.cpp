// The process's Java side, and the stand-in used while no host has installed one.
#include "java_side.h"

#include "log.h"

namespace eng {

namespace {

class NoJavaSide : public JavaSide {
 public:
  Method findStatic(const char* className, const char* methodName,
                    const char* descriptor) override {
    logWrite(LogPriority::Error, kEngineLogTag, "no Java VM: %s.%s%s is not available",
             className ? className : "?", methodName ? methodName : "?",
             descriptor ? descriptor : "?");
    return {};
  }
  void callVoid(Method) override {}
  bool callBool(Method) override { return false; }
  bool callBoolWithBytes(Method, const std::vector<std::uint8_t>&) override { return false; }
};

NoJavaSide noJava;
JavaSide* current = &noJava;

}  // namespace

JavaSide& javaSide() {
  return *current;
}

void setJavaSide(JavaSide* side) {
  current = side ? side : &noJava;
}

}  // namespace eng
