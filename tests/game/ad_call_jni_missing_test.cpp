// AdCall_Jni against a real Java VM whose AppActivity lacks every method the game calls, and the
// engine's lookup when the class or the VM itself is missing: the log lines are written, nothing
// is called and no Java exception is left pending.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/java/java_album.h"
#include "engine/java/jni_bridge.h"
#include "java_vm_fixture.h"
#include "src/app/ad_call_jni.h"
#include "src/base/sound.h"

#ifndef MAKEOVER_JAVA_CLASS_PATH
#define MAKEOVER_JAVA_CLASS_PATH ""
#endif

namespace {

using game::AdCall_Jni;
using javatest::Operation;
using javatest::operations;
using javatest::Spy;

// Ties the tests to a VM started with the class path that holds the AppActivity without methods.
// They share the VM and the engine's pointer to it, so each test starts by clearing what the spy
// recorded.
class AdCallJniWithoutMethods : public javatest::JavaTest {
 protected:
  void SetUp() override {
    startVm(MAKEOVER_JAVA_CLASS_PATH);
    // A skip inside startVm() only returns from startVm(), so SetUp() has to look for it before it
    // touches the spy.
    if (IsSkipped()) return;
    spy().clear();
  }
};

TEST_F(AdCallJniWithoutMethods, EachOperationLogsAndCallsNothing) {
  for (const Operation& op : operations()) {
    // Cleared for each operation, so that the counts below belong to this one alone.
    spy().clear();
    op.run();
    EXPECT_TRUE(spy().calls.empty()) << op.name;
    EXPECT_EQ(spy().logTexts(game::kLogTag), op.linesMissing) << op.name;
    // One engine line per operation: the failed lookup is reported once.
    EXPECT_EQ(spy().logTexts(eng::kEngineLogTag).size(), 1u) << op.name;
    EXPECT_TRUE(spy().liveClassRefs.empty()) << op.name << ": class reference not deleted";
    EXPECT_EQ(spy().strayDeletes, 0) << op.name;
    EXPECT_FALSE(spy().pending()) << op.name << ": Java exception left pending";
  }
  EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
}

// An activity without savePhoto: the photo is kept in the app's folder, said not saved, and
// nothing is called or left pending.
TEST_F(AdCallJniWithoutMethods, TheDeviceAlbumWithoutSavePhotoSaysSo) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("makeover-nosave-" + std::to_string(getpid()));
  // A folder left by an earlier run would add to the count of one that list() must give at the
  // end.
  fs::remove_all(folder);
  eng::java::JavaAlbum album(folder.string(), game::kJavaActivityClass, "savePhoto");
  eng::PhotoAlbum::Kept kept = album.keep(std::vector<std::uint8_t>(100, 1));
  EXPECT_FALSE(kept.ok);
  EXPECT_NE(kept.error.find("did not take it"), std::string::npos) << kept.error;
  EXPECT_TRUE(spy().calls.empty());
  // The lookup fails before the photo's bytes are copied into a Java array.
  EXPECT_EQ(spy().arraysMade, 0);
  EXPECT_EQ(spy().logTexts(eng::kEngineLogTag).size(), 1u);
  EXPECT_TRUE(spy().liveClassRefs.empty());
  EXPECT_FALSE(spy().pending());
  EXPECT_EQ(album.list().size(), 1u);
  fs::remove_all(folder);
}

TEST_F(AdCallJniWithoutMethods, AMissingClassFailsTheLookupCleanly) {
  eng::java::StaticMethod method;
  // A made-up id that is never called. It shows that a failed lookup resets the field to null
  // instead of leaving the old value in it.
  method.methodId = reinterpret_cast<jmethodID>(1);
  EXPECT_FALSE(eng::java::findStaticMethod(method, "com/makeover/game/NoSuchActivity",
                                           "showInterstitial", "()V"));
  EXPECT_EQ(method.classId, nullptr);
  EXPECT_EQ(method.methodId, nullptr);
  EXPECT_EQ(spy().classRefsMade, 0);
  EXPECT_FALSE(spy().pending());
  // ASSERT, because the next lines read logs[0].
  ASSERT_EQ(spy().logs.size(), 1u);
  EXPECT_EQ(spy().logs[0].priority, eng::LogPriority::Error);
  EXPECT_EQ(spy().logs[0].tag, eng::kEngineLogTag);
}

TEST_F(AdCallJniWithoutMethods, WithoutAVmTheOperationsOnlyLog) {
  eng::java::setVM(nullptr);
  EXPECT_EQ(eng::java::env(), nullptr);
  AdCall_Jni::showFullScreenAd();
  EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
  // The first line comes from showFullScreenAd(), the other two from isFull_PageAdAvailable().
  EXPECT_EQ(spy().logTexts(game::kLogTag),
            (std::vector<std::string>{"show admob interstitial",
                                      " Befor ..... AdCall-jni Method Called on .....",
                                      "Static Method Not Available in Java Class.. Plz Define "}));
  EXPECT_TRUE(spy().calls.empty());
}

TEST_F(AdCallJniWithoutMethods, AnotherThreadIsAttachedOnFirstUse) {
  JavaVM* vm = spy().realVm;
  // Set again here, so the test does not depend on the pointer an earlier test left in the engine.
  eng::java::setVM(vm);
  bool attached = false;
  std::thread worker([&] {
    JNIEnv* env = eng::java::env();
    void* seen = nullptr;
    // GetEnv succeeds only on an attached thread, and must give the same environment that env()
    // returned.
    attached = env && vm->GetEnv(&seen, JNI_VERSION_1_6) == JNI_OK && seen == env;
    // A thread can only detach itself, and JNI requires it to do so before it ends.
    vm->DetachCurrentThread();
  });
  // The join puts the worker's write before the read below, so a plain bool is enough.
  worker.join();
  EXPECT_TRUE(attached);
}

}  // namespace
