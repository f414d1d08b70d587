// AdCall_Jni over the engine's native-interface utility. The void operations are rows of one
// table served by one body.
#include "ad_call_jni.h"

#include "engine/core/java_side.h"
#include "src/base/sound.h"

namespace game {

namespace {

// Each request looks its static Java method up by name and signature when it is made, and this
// code keeps no method between calls. The void requests hand a constant row to callVoid, while the
// availability question does its own lookup because it needs a bool back. Both paths test the
// lookup first, so a missing method drops the request.
struct VoidCall {
  const char* javaMethod = "";
  const char* logLine = nullptr;  // written before the lookup; null for none
};

// The names must match the Java side letter for letter, uneven capitals included; a misspelt one
// still compiles.
constexpr VoidCall kShowInterstitial{.javaMethod = "showInterstitial",
                                     .logLine = "show admob interstitial"};
constexpr VoidCall kBackButtonClicked{.javaMethod = "BackButtonClicked"};
constexpr VoidCall kBannerEnabled{.javaMethod = "bannerEnabled"};
constexpr VoidCall kShowChartboostInterstitial{.javaMethod = "showChartboostInterstitial"};
constexpr VoidCall kShowChartBoostRewardVideo{.javaMethod = "showChartBoostRewardVideo"};
constexpr VoidCall kShowAppLovinInterstitial{.javaMethod = "showAppLovinInterstitial",
                                             .logLine = " show applovin interstitial "};

void callVoid(const VoidCall& call) {
  if (call.logLine) debugLog("%s", call.logLine);
  eng::JavaSide& java = eng::javaSide();
  // The signature is fixed, so a row can only name a method without arguments or result; a failed
  // lookup ends here with no log line.
  if (auto method = java.findStatic(kJavaActivityClass, call.javaMethod, "()V"))
    java.callVoid(method);
}

}  // namespace

void AdCall_Jni::showFullScreenAd() {
  callVoid(kShowInterstitial);
}
void AdCall_Jni::BackButtonClicked() {
  callVoid(kBackButtonClicked);
}
void AdCall_Jni::showSmallBanner() {
  callVoid(kBannerEnabled);
}
void AdCall_Jni::showChartboostSmallInterstitial() {
  callVoid(kShowChartboostInterstitial);
}
void AdCall_Jni::showChartBoostRewardVideo() {
  callVoid(kShowChartBoostRewardVideo);
}
void AdCall_Jni::showAppLovinInterstitial() {
  callVoid(kShowAppLovinInterstitial);
}

bool AdCall_Jni::isFull_PageAdAvailable() {
  debugLog("%s", " Befor ..... AdCall-jni Method Called on .....");
  eng::JavaSide& java = eng::javaSide();
  auto method = java.findStatic(kJavaActivityClass, "isInterstitialAvailable", "()Z");
  // To the caller this false looks the same as no advert being ready; only the log tells them
  // apart.
  if (!method) {
    debugLog("%s", "Static Method Not Available in Java Class.. Plz Define ");
    return false;
  }
  debugLog("%s", "AdCall-jni Method Called on .....");
  bool loaded = java.callBool(method);
  if (loaded) debugLog("%s", " Full Page is Loaded ");
  return loaded;
}

}  // namespace game
