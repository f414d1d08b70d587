// AdCall_Jni against a real Java VM whose AppActivity has every method: each operation calls
// its method once, deletes its class reference and leaves no Java exception behind; and the
// device's album, which hands each photo's bytes to savePhoto([B)Z.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/java/java_album.h"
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

class AdCallJniWithMethods : public javatest::JavaTest {
 protected:
  void SetUp() override {
    startVm(MAKEOVER_JAVA_CLASS_PATH);
    if (IsSkipped()) return;
    spy().callVoid("reset");
    spy().clear();
  }

  // The bookkeeping every call must leave clean.
  static void expectClean(const char* op) {
    EXPECT_EQ(spy().classRefsMade, 1) << op;
    EXPECT_TRUE(spy().liveClassRefs.empty()) << op << ": class reference not deleted";
    EXPECT_EQ(spy().strayDeletes, 0) << op;
    EXPECT_EQ(spy().uncheckedCalls, 0) << op;
    EXPECT_FALSE(spy().pending()) << op << ": Java exception left pending";
  }
};

TEST_F(AdCallJniWithMethods, EachOperationCallsItsMethodOnceAndDeletesTheClassReference) {
  for (const Operation& op : operations()) {
    spy().callVoid("reset");
    spy().clear();
    op.run();
    EXPECT_EQ(spy().calls, std::vector<std::string>{op.javaMethod}) << op.name;
    expectClean(op.name);
    EXPECT_EQ(spy().logTexts(game::kLogTag), op.linesFound) << op.name;
    EXPECT_TRUE(spy().logTexts(eng::kEngineLogTag).empty()) << op.name;
    for (const Operation& other : operations())
      EXPECT_EQ(spy().callsOf(other.javaMethod), other.javaMethod == op.javaMethod ? 1 : 0)
          << op.name << " -> " << other.javaMethod;
  }
}

TEST_F(AdCallJniWithMethods, FullPageAvailabilityIsTheJavaAnswer) {
  EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());
  spy().setFlag("interstitialReady", true);
  spy().clear();
  EXPECT_TRUE(AdCall_Jni::isFull_PageAdAvailable());
  EXPECT_EQ(
      spy().logTexts(game::kLogTag),
      (std::vector<std::string>{" Befor ..... AdCall-jni Method Called on .....",
                                "AdCall-jni Method Called on .....", " Full Page is Loaded "}));
  expectClean("isFull_PageAdAvailable");
}

TEST_F(AdCallJniWithMethods, AThrowingMethodLeavesNoPendingExceptionForTheNextCall) {
  spy().setFlag("interstitialReady", true);
  spy().setFlag("throwing", true);
  for (const Operation& op : operations()) {
    spy().clear();
    op.run();
    EXPECT_EQ(spy().calls, std::vector<std::string>{op.javaMethod}) << op.name;
    expectClean(op.name);
    EXPECT_EQ(spy().logTexts(eng::kEngineLogTag).size(), 1u) << op.name;
  }
  // A ready advert behind a method that threw is no answer.
  EXPECT_FALSE(AdCall_Jni::isFull_PageAdAvailable());

  spy().setFlag("throwing", false);
  spy().clear();
  AdCall_Jni::showFullScreenAd();
  EXPECT_EQ(spy().callsOf("showInterstitial"), 2);
  expectClean("showFullScreenAd after a throw");
}

// The photo arrives whole in Java, in an array that is let go after the call; the app's own copy
// is kept whatever Java answers, and a refusal or a throw is a photo not saved, said once.
TEST_F(AdCallJniWithMethods, TheDeviceAlbumHandsEachPhotoToSavePhoto) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("makeover-device-" + std::to_string(getpid()));
  fs::remove_all(folder);
  eng::java::JavaAlbum album(folder.string(), game::kJavaActivityClass, "savePhoto");
  const std::vector<std::uint8_t> photo(3000, 7);
  struct Case {
    const char* what;
    const char* flag;
    bool kept;
    std::size_t engineLines;
  };
  const Case cases[] = {
      {"taken", nullptr, true, 0},
      {"refused", "photoTaken", false, 0},
      {"thrown", "throwing", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spy().callVoid("reset");
    if (c.flag) spy().setFlag(c.flag, std::string(c.flag) == "throwing");
    spy().clear();
    eng::PhotoAlbum::Kept kept = album.keep(photo);
    EXPECT_EQ(kept.ok, c.kept) << kept.error;
    EXPECT_EQ(spy().calls, std::vector<std::string>{"savePhoto"});
    EXPECT_EQ(spy().intField("lastPhotoBytes"), 3000);
    EXPECT_EQ(spy().arraysMade, 1);
    EXPECT_TRUE(spy().liveArrays.empty()) << "the array was not let go";
    expectClean(c.what);
    EXPECT_EQ(spy().logTexts(eng::kEngineLogTag).size(), c.engineLines);
  }
  EXPECT_EQ(album.list().size(), 3u);
  fs::remove_all(folder);
}

}  // namespace
