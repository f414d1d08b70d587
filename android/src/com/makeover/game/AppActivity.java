// The Java side of the game on a device: loads the native library and offers the static methods
// the game calls. No advertising network is linked in; the advert methods only log.
package com.makeover.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Bundle;
import android.util.Log;

public class AppActivity extends Activity {
    private static final String TAG = "makeover-java";

    // The game calls in from its own thread; user-interface work is posted to this activity.
    private static volatile AppActivity current;

    static {
        System.loadLibrary("makeover");
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    public static void showInterstitial() {
        Log.d(TAG, "showInterstitial: no advert network in this build");
    }

    // The title screen's Back key: ask whether to leave the game.
    public static void BackButtonClicked() {
        final AppActivity activity = current;
        if (activity == null) {
            return;
        }
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (activity.isFinishing()) {
                    return;
                }
                new AlertDialog.Builder(activity)
                        .setMessage("Leave the game?")
                        .setPositiveButton("Yes", (dialog, which) -> activity.finish())
                        .setNegativeButton("No", (dialog, which) -> dialog.dismiss())
                        .show();
            }
        });
    }

    public static boolean isInterstitialAvailable() {
        Log.d(TAG, "isInterstitialAvailable: no advert network in this build");
        return false;
    }

    public static void bannerEnabled() {
        Log.d(TAG, "bannerEnabled: no advert network in this build");
    }

    public static void showChartboostInterstitial() {
        Log.d(TAG, "showChartboostInterstitial: no advert network in this build");
    }

    public static void showChartBoostRewardVideo() {
        Log.d(TAG, "showChartBoostRewardVideo: no advert network in this build");
    }

    public static void showAppLovinInterstitial() {
        Log.d(TAG, "showAppLovinInterstitial: no advert network in this build");
    }
}
