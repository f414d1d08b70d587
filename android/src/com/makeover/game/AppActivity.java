// The Java side of the game on a device: loads the native library and offers the static methods
// the game calls. No advertising network is linked in; the advert methods only log. Photos the
// game takes arrive as PNG bytes and go to the device's gallery, in a "makeover" album.
package com.makeover.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.Environment;
import android.provider.MediaStore;
import android.util.Log;

import java.io.File;
import java.io.OutputStream;

public class AppActivity extends Activity {
    private static final String TAG = "makeover-java";

    // The game calls in from its own thread; user-interface work is posted to this activity.
    private static volatile AppActivity current;

    static {
        System.loadLibrary("makeover");
    }

    // Where the game keeps its own copy of each photo, for its gallery.
    private static native void setPhotoFolder(String folder);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        setPhotoFolder(new File(getFilesDir(), "photos").getPath());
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

    // A photo of the finished look, as PNG bytes: into the device's gallery. True when it is
    // there; the game shows "not saved" otherwise.
    public static boolean savePhoto(byte[] png) {
        final AppActivity activity = current;
        if (activity == null || png == null || png.length == 0) {
            return false;
        }
        ContentResolver resolver = activity.getContentResolver();
        ContentValues values = new ContentValues();
        values.put(MediaStore.Images.Media.DISPLAY_NAME, "makeover-" + System.currentTimeMillis() + ".png");
        values.put(MediaStore.Images.Media.MIME_TYPE, "image/png");
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) {
            values.put(MediaStore.Images.Media.RELATIVE_PATH, Environment.DIRECTORY_PICTURES + "/makeover");
            // Hidden from other apps until every byte is written.
            values.put(MediaStore.Images.Media.IS_PENDING, 1);
        }
        Uri item = null;
        try {
            item = resolver.insert(MediaStore.Images.Media.EXTERNAL_CONTENT_URI, values);
            if (item == null) {
                return false;
            }
            try (OutputStream out = resolver.openOutputStream(item)) {
                if (out == null) {
                    throw new java.io.IOException("no stream for " + item);
                }
                out.write(png);
            }
            if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) {
                ContentValues done = new ContentValues();
                done.put(MediaStore.Images.Media.IS_PENDING, 0);
                resolver.update(item, done, null, null);
            }
            return true;
        } catch (Exception e) {
            Log.w(TAG, "savePhoto: " + e);
            if (item != null) {
                resolver.delete(item, null, null);
            }
            return false;
        }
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
