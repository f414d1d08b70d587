// A desktop stand-in for the game's Java activity that offers none of the bridge's methods, so
// every lookup of the bridge fails on the method.
package com.makeover.game;

public class AppActivity {
    // Same names as the bridge's methods but other descriptors: a lookup must match both.
    public static int showInterstitial(int times) {
        return times;
    }

    public static void isInterstitialAvailable(String reason) {
    }
}
