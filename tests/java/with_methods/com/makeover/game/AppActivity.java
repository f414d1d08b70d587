// A desktop stand-in for the game's Java activity: every static method the bridge calls exists,
// counts its calls, and throws while the test asks it to.
package com.makeover.game;

import java.util.HashMap;
import java.util.Map;

public class AppActivity {
    private static final Map<String, Integer> calls = new HashMap<>();

    // Set by the test: every method then throws after counting its call.
    public static boolean throwing = false;
    // What isInterstitialAvailable answers.
    public static boolean interstitialReady = false;
    // What savePhoto answers, and the length of the last photo it was handed (-1: none).
    public static boolean photoTaken = true;
    public static int lastPhotoBytes = -1;

    public static int calls(String method) {
        Integer n = calls.get(method);
        return n == null ? 0 : n;
    }

    public static void reset() {
        calls.clear();
        throwing = false;
        interstitialReady = false;
        photoTaken = true;
        lastPhotoBytes = -1;
    }

    private static void called(String method) {
        calls.merge(method, 1, Integer::sum);
        if (throwing) {
            throw new IllegalStateException(method + " was asked to throw");
        }
    }

    public static void showInterstitial() {
        called("showInterstitial");
    }

    public static void BackButtonClicked() {
        called("BackButtonClicked");
    }

    public static boolean savePhoto(byte[] png) {
        lastPhotoBytes = png == null ? -1 : png.length;
        called("savePhoto");
        return photoTaken;
    }

    public static boolean isInterstitialAvailable() {
        called("isInterstitialAvailable");
        return interstitialReady;
    }

    public static void bannerEnabled() {
        called("bannerEnabled");
    }

    public static void showChartboostInterstitial() {
        called("showChartboostInterstitial");
    }

    public static void showChartBoostRewardVideo() {
        called("showChartBoostRewardVideo");
    }

    public static void showAppLovinInterstitial() {
        called("showAppLovinInterstitial");
    }
}
