package com.android.client;

import android.app.Activity;
import android.content.Context;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import java.util.Locale;
import java.util.UUID;
import org.libsdl.app.SDLActivity;

/**
 * The SDK the game calls, without an ad or analytics service behind it: every operation answers
 * "nothing available", a rewarded video reports at once that it was not watched, and the
 * configuration values come from the device. An app with a real SDK replaces the bodies and keeps
 * the names and signatures; the game looks them up by exactly these.
 */
public final class Lumen {
    private static final String PREFERENCES = "lumen";
    private static final String DEVICE_ID_KEY = "device-id";

    private Lumen() {}

    // Reports into the game (exported by the game library).
    static native void rr(boolean success, int rewardId);
    static native void sns(int a, boolean b, int c);
    static native void lb(boolean a, boolean b, String c, String d);
    static native void sr(int a, boolean b, String c);
    static native void url(int a, boolean b, String c);
    static native void aws(int a, String b);
    static native void awc(int a, String b);
    static native void awd(int a, String b);
    static native void lar(String a, boolean b);
    static native void pv();
    static native void hal();
    static native void gr();
    static native void nd();

    // Banner, full-screen, promotion and native ads: none to show.
    public static void closeBanner() {}
    public static void showBanner(int position) {}
    public static void showBanner(String tag, int position) {}
    public static boolean hasFull(String tag) { return false; }
    public static void loadFullAd(String tag) {}
    public static void showFullAd(String tag) {}
    public static void showPromoteAd(String tag) {}
    public static boolean hasNative(String tag) { return false; }
    public static boolean showNativeBanner(String tag, int position, int offset, String config) { return false; }
    public static void closeNativeBanner(String tag) {}

    // Rewarded video: none is ready; one asked for anyway ends unwatched, reported later from a
    // thread of its own as an SDK does (never from inside the game's own call).
    public static boolean hasRewardAd() { return false; }
    public static void showRewardAd(String tag, final int rewardId) {
        Thread report = new Thread(() -> rr(false, rewardId), "lumen-reward");
        report.setDaemon(true);
        report.start();
    }

    // Analytics and remote configuration: nothing recorded, every switch off, every number 0.
    public static void trackEvent(String event, String detail) {}
    public static boolean getRemoteConfigBoolean(String key) { return false; }
    public static int getRemoteConfigInt(String key) { return 0; }

    /** 7: the country code, 8: the app version, 11: an id of this installation; null otherwise. */
    public static String getConfig(int id) {
        Context context = SDLActivity.getContext();
        switch (id) {
            case 7:
                return Locale.getDefault().getCountry();
            case 8:
                return context == null ? null : appVersion(context);
            case 11:
                return context == null ? null : installationId(context);
            default:
                return null;
        }
    }

    public static void onQuit() {
        Context context = SDLActivity.getContext();
        if (context instanceof Activity) {
            final Activity activity = (Activity) context;
            activity.runOnUiThread(activity::finish);
        }
    }

    public static void rate() {}
    public static void share() {}

    private static String appVersion(Context context) {
        try {
            return context.getPackageManager().getPackageInfo(context.getPackageName(), 0).versionName;
        } catch (PackageManager.NameNotFoundException e) {
            return null;
        }
    }

    // A random id made once per installation: the leaderboard needs a stable id, not the device's.
    private static synchronized String installationId(Context context) {
        SharedPreferences preferences = context.getSharedPreferences(PREFERENCES, Context.MODE_PRIVATE);
        String id = preferences.getString(DEVICE_ID_KEY, null);
        if (id == null) {
            id = UUID.randomUUID().toString();
            preferences.edit().putString(DEVICE_ID_KEY, id).apply();
        }
        return id;
    }
}
