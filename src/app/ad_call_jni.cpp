// AdCall_Jni over the engine's native-interface utility. The void operations are rows of one
// table served by one body.
#include "ad_call_jni.h"

#include "engine/core/java_bridge.h"
#include "sound.h"

namespace game {

namespace {

struct VoidCall {
  const char* javaMethod;
  const char* logLine;  // written before the lookup; null for none
};

constexpr VoidCall kShowInterstitial{"showInterstitial", "show admob interstitial"};
constexpr VoidCall kBackButtonClicked{"BackButtonClicked", nullptr};
constexpr VoidCall kBannerEnabled{"bannerEnabled", nullptr};
constexpr VoidCall kShowChartboostInterstitial{"showChartboostInterstitial", nullptr};
constexpr VoidCall kShowChartBoostRewardVideo{"showChartBoostRewardVideo", nullptr};
constexpr VoidCall kShowAppLovinInterstitial{"showAppLovinInterstitial",
                                             " show applovin interstitial "};

void callVoid(const VoidCall& call) {
  if (call.logLine) debugLog("%s", call.logLine);
  eng::java::StaticMethod method;
  if (!eng::java::findStaticMethod(method, kJavaActivityClass, call.javaMethod, "()V")) return;
  method.env->CallStaticVoidMethod(method.classId, method.methodId);
  // A throwing Java method must not leave its exception to the next native-interface call.
  eng::java::clearPendingException(method.env);
  method.env->DeleteLocalRef(method.classId);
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
  eng::java::StaticMethod method;
  if (!eng::java::findStaticMethod(method, kJavaActivityClass, "isInterstitialAvailable", "()Z")) {
    debugLog("%s", "Static Method Not Available in Java Class.. Plz Define ");
    return false;
  }
  debugLog("%s", "AdCall-jni Method Called on .....");
  jboolean answer = method.env->CallStaticBooleanMethod(method.classId, method.methodId);
  // The answer of a call that threw means nothing.
  bool loaded = !eng::java::clearPendingException(method.env) && answer == JNI_TRUE;
  if (loaded) debugLog("%s", " Full Page is Loaded ");
  method.env->DeleteLocalRef(method.classId);
  return loaded;
}

}  // namespace game
