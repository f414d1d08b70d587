// A real Java VM for the bridge's tests, seen through a spy: the game gets an environment whose
// calls go to the real VM while the spy counts class references handed out and deleted, records
// the static methods called and notes any JNI call made before a pending exception was checked.
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/java/jni_bridge.h"
#include "src/app/ad_call_jni.h"

// The VM catches its own SIGSEGVs (null checks, safepoints) and keeps its memory until exit.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace javatest {

struct LogLine {
  eng::LogPriority priority = eng::LogPriority::Debug;
  std::string tag;
  std::string text;
};

class Spy {
 public:
  static Spy& get() {
    static Spy spy;
    return spy;
  }

  JavaVM* realVm = nullptr;
  JNIEnv* real = nullptr;

  // What the game did through the spy since the last clear().
  int classRefsMade = 0;
  std::set<jobject> liveClassRefs;
  int arraysMade = 0;
  std::set<jobject> liveArrays;
  int strayDeletes = 0;  // deletes of references the spy never handed out
  std::vector<std::string> calls;
  int uncheckedCalls = 0;  // JNI calls made while a Java call's exception was still unchecked
  std::vector<LogLine> logs;

  void clear() {
    classRefsMade = 0;
    liveClassRefs.clear();
    arraysMade = 0;
    liveArrays.clear();
    strayDeletes = 0;
    calls.clear();
    uncheckedCalls = 0;
    logs.clear();
  }
  std::vector<std::string> logTexts(const char* tag) const {
    std::vector<std::string> out;
    for (const LogLine& l : logs)
      if (l.tag == tag) out.push_back(l.text);
    return out;
  }

  // Starts the VM with `classPath` (once per process) and hands the spy to the engine.
  void start(const char* classPath) {
    if (!realVm) {
      std::string cp = std::string("-Djava.class.path=") + classPath;
      JavaVMOption options[1];
      options[0].optionString = cp.data();
      JavaVMInitArgs args{};
      args.version = JNI_VERSION_1_8;
      args.nOptions = 1;
      args.options = options;
      args.ignoreUnrecognized = JNI_FALSE;
      void* env = nullptr;
      if (JNI_CreateJavaVM(&realVm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "cannot start a Java VM\n");
        std::abort();
      }
      real = static_cast<JNIEnv*>(env);
      buildTables();
    }
    eng::java::setVM(&vm_);
    static eng::java::JniSide side;
    eng::setJavaSide(&side);
    eng::setLogSink([this](eng::LogPriority p, const char* tag, const char* text) {
      logs.push_back({p, tag, text});
    });
  }

  // --- the real side, for the tests' own questions to Java ----------------------------------
  jclass activity() {
    jclass c = real->FindClass("com/makeover/game/AppActivity");
    if (!c) real->ExceptionClear();
    return c;
  }
  void callVoid(const char* method) {
    jclass c = activity();
    real->CallStaticVoidMethod(c, real->GetStaticMethodID(c, method, "()V"));
    real->DeleteLocalRef(c);
  }
  int callsOf(const char* method) {
    jclass c = activity();
    jstring name = real->NewStringUTF(method);
    jint n = real->CallStaticIntMethod(
        c, real->GetStaticMethodID(c, "calls", "(Ljava/lang/String;)I"), name);
    real->DeleteLocalRef(name);
    real->DeleteLocalRef(c);
    return n;
  }
  int intField(const char* field) {
    jclass c = activity();
    jint v = real->GetStaticIntField(c, real->GetStaticFieldID(c, field, "I"));
    real->DeleteLocalRef(c);
    return v;
  }
  void setFlag(const char* field, bool on) {
    jclass c = activity();
    real->SetStaticBooleanField(c, real->GetStaticFieldID(c, field, "Z"),
                                on ? JNI_TRUE : JNI_FALSE);
    real->DeleteLocalRef(c);
  }
  bool pending() { return real->ExceptionCheck() == JNI_TRUE; }

 private:
  Spy() = default;

  static Spy& s() { return get(); }
  static JNIEnv* R() { return s().real; }
  static void touch() {
    if (s().mustCheck_) ++s().uncheckedCalls;
  }
  static std::string nameOf(jmethodID id) {
    for (const auto& [known, name] : s().methodNames_)
      if (known == id) return name;
    return "?";
  }

  static jclass FindClass(JNIEnv*, const char* name) {
    touch();
    jclass c = R()->FindClass(name);
    if (c) {
      ++s().classRefsMade;
      s().liveClassRefs.insert(c);
    }
    return c;
  }
  static void DeleteLocalRef(JNIEnv*, jobject ref) {
    // Allowed with an exception pending, so it does not count as unchecked.
    if (s().liveClassRefs.erase(ref) == 0 && s().liveArrays.erase(ref) == 0) ++s().strayDeletes;
    R()->DeleteLocalRef(ref);
  }
  static jbyteArray NewByteArray(JNIEnv*, jsize length) {
    touch();
    jbyteArray a = R()->NewByteArray(length);
    if (a) {
      ++s().arraysMade;
      s().liveArrays.insert(a);
    }
    return a;
  }
  static void SetByteArrayRegion(JNIEnv*, jbyteArray a, jsize start, jsize length,
                                 const jbyte* bytes) {
    touch();
    R()->SetByteArrayRegion(a, start, length, bytes);
  }
  static jmethodID GetStaticMethodID(JNIEnv*, jclass c, const char* name, const char* sig) {
    touch();
    jmethodID id = R()->GetStaticMethodID(c, name, sig);
    if (id) s().methodNames_.push_back({id, name});
    return id;
  }
  // The C++ face of JNIEnv turns every variadic call into its va_list form.
  static void CallStaticVoidMethodV(JNIEnv*, jclass c, jmethodID id, va_list args) {
    touch();
    s().calls.push_back(nameOf(id));
    R()->CallStaticVoidMethodV(c, id, args);
    s().mustCheck_ = true;
  }
  static jboolean CallStaticBooleanMethodV(JNIEnv*, jclass c, jmethodID id, va_list args) {
    touch();
    s().calls.push_back(nameOf(id));
    jboolean answer = R()->CallStaticBooleanMethodV(c, id, args);
    s().mustCheck_ = true;
    return answer;
  }
  static jboolean ExceptionCheck(JNIEnv*) {
    s().mustCheck_ = false;
    return R()->ExceptionCheck();
  }
  static jthrowable ExceptionOccurred(JNIEnv*) {
    s().mustCheck_ = false;
    return R()->ExceptionOccurred();
  }
  static void ExceptionClear(JNIEnv*) { R()->ExceptionClear(); }
  static void ExceptionDescribe(JNIEnv*) { R()->ExceptionDescribe(); }

  static jint GetEnv(JavaVM*, void** out, jint version) {
    jint status = s().realVm->GetEnv(out, version);
    if (status == JNI_OK) *out = &s().env_;
    return status;
  }
  static jint AttachCurrentThread(JavaVM*, void** out, void* args) {
    jint status = s().realVm->AttachCurrentThread(out, args);
    if (status == JNI_OK) *out = &s().env_;
    return status;
  }
  static jint DetachCurrentThread(JavaVM*) { return s().realVm->DetachCurrentThread(); }

  void buildTables() {
    // Everything the bridge is not expected to use stays null, so a stray use fails loudly.
    envTable_.FindClass = &Spy::FindClass;
    envTable_.DeleteLocalRef = &Spy::DeleteLocalRef;
    envTable_.GetStaticMethodID = &Spy::GetStaticMethodID;
    envTable_.NewByteArray = &Spy::NewByteArray;
    envTable_.SetByteArrayRegion = &Spy::SetByteArrayRegion;
    envTable_.CallStaticVoidMethodV = &Spy::CallStaticVoidMethodV;
    envTable_.CallStaticBooleanMethodV = &Spy::CallStaticBooleanMethodV;
    envTable_.ExceptionCheck = &Spy::ExceptionCheck;
    envTable_.ExceptionOccurred = &Spy::ExceptionOccurred;
    envTable_.ExceptionClear = &Spy::ExceptionClear;
    envTable_.ExceptionDescribe = &Spy::ExceptionDescribe;
    env_.functions = &envTable_;
    vmTable_.GetEnv = &Spy::GetEnv;
    vmTable_.AttachCurrentThread = &Spy::AttachCurrentThread;
    vmTable_.DetachCurrentThread = &Spy::DetachCurrentThread;
    vm_.functions = &vmTable_;
  }

  JNINativeInterface_ envTable_{};
  JNIEnv env_{};
  JNIInvokeInterface_ vmTable_{};
  JavaVM vm_{};
  bool mustCheck_ = false;
  std::vector<std::pair<jmethodID, std::string>> methodNames_;
};

// The bridge's seven operations as rows, so that one test walks them all.
struct Operation {
  const char* name;
  const char* javaMethod;
  void (*run)();
  std::vector<std::string> linesFound;    // the game's lines when the method exists (answer false)
  std::vector<std::string> linesMissing;  // the game's lines when it does not
};

inline const std::vector<Operation>& operations() {
  using game::AdCall_Jni;
  static const std::vector<Operation> ops = {
      {"showFullScreenAd",
       "showInterstitial",
       [] { AdCall_Jni::showFullScreenAd(); },
       {"show admob interstitial"},
       {"show admob interstitial"}},
      {"BackButtonClicked", "BackButtonClicked", [] { AdCall_Jni::BackButtonClicked(); }, {}, {}},
      {"isFull_PageAdAvailable",
       "isInterstitialAvailable",
       [] { AdCall_Jni::isFull_PageAdAvailable(); },
       {" Befor ..... AdCall-jni Method Called on .....", "AdCall-jni Method Called on ....."},
       {" Befor ..... AdCall-jni Method Called on .....",
        "Static Method Not Available in Java Class.. Plz Define "}},
      {"showSmallBanner", "bannerEnabled", [] { AdCall_Jni::showSmallBanner(); }, {}, {}},
      {"showChartboostSmallInterstitial",
       "showChartboostInterstitial",
       [] { AdCall_Jni::showChartboostSmallInterstitial(); },
       {},
       {}},
      {"showChartBoostRewardVideo",
       "showChartBoostRewardVideo",
       [] { AdCall_Jni::showChartBoostRewardVideo(); },
       {},
       {}},
      {"showAppLovinInterstitial",
       "showAppLovinInterstitial",
       [] { AdCall_Jni::showAppLovinInterstitial(); },
       {" show applovin interstitial "},
       {" show applovin interstitial "}},
  };
  return ops;
}

// A test on the one Java VM of the program, started on `classPath` (empty: the build compiled no
// Java classes, and the test is skipped), with the spy's records cleared.
class JavaTest : public ::testing::Test {
 protected:
  static Spy& spy() { return Spy::get(); }
  void startVm(const std::string& classPath) {
    if (classPath.empty()) GTEST_SKIP() << "no compiled Java classes";
    spy().start(classPath.c_str());
  }
};

}  // namespace javatest
