// The game's only way of asking the Java activity for something: adverts and the title's Back key.
#pragma once

namespace game {

// Static methods of the Java activity, all with no arguments. Each returns at once; what the
// Java side does, and when, is its own affair. A missing class or method is skipped.
class AdCall_Jni {
 public:
  // "showInterstitial" ()V
  static void showFullScreenAd();
  // "BackButtonClicked" ()V
  static void BackButtonClicked();
  // "isInterstitialAvailable" ()Z: the Java answer; false when the method is missing or threw.
  static bool isFull_PageAdAvailable();
  // "bannerEnabled" ()V
  static void showSmallBanner();
  // "showChartboostInterstitial" ()V
  static void showChartboostSmallInterstitial();
  // "showChartBoostRewardVideo" ()V
  static void showChartBoostRewardVideo();
  // "showAppLovinInterstitial" ()V
  static void showAppLovinInterstitial();
};

// The Java activity class the bridge calls into.
inline constexpr const char* kJavaActivityClass = "com/makeover/game/AppActivity";

}  // namespace game
