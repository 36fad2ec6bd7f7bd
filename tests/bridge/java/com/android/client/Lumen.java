package com.android.client;

import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;
import java.util.ArrayList;
import java.util.List;

/**
 * The SDK class as the game's tests see it: each static method records its call with its
 * arguments and answers what the test set; the native callbacks are declared here and can be
 * called back from a Java thread of this class's own. Loads the game library named by the
 * system property "shardline.game.library".
 */
public final class Lumen {
    private static final List<String> calls = new ArrayList<>();
    private static boolean boolAnswer = false;
    private static int intAnswer = 0;
    private static boolean rewardSuccess = true;

    static {
        String library = System.getProperty("shardline.game.library");
        if (library != null) {
            System.load(library);
        }
    }

    private Lumen() {}

    /** What the tests call to steer and read this double; the app's class has none of it. */
    @Retention(RetentionPolicy.RUNTIME)
    @interface Control {}

    // Native reports into the game.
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

    // Test controls.
    @Control
    public static boolean loaded() { return true; }

    @Control
    public static void setAnswers(boolean bool, int number) {
        boolAnswer = bool;
        intAnswer = number;
    }

    @Control
    public static void setRewardSuccess(boolean success) { rewardSuccess = success; }

    /** Every call since the last take, one per line: method+signature, then the arguments. */
    @Control
    public static synchronized String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    /** Calls every native report from a thread of its own, with texts of 1- to 4-byte characters. */
    @Control
    public static void fireReportsFromThread() throws InterruptedException {
        Thread sdkThread = new Thread(() -> {
            sns(3, true, -4);
            lb(true, false, "plain", "\u00e9\u4e2d\uD83D\uDE00");
            sr(5, true, "server \u00fc");
            url(6, false, "");
            aws(7, "shown");
            awc(8, "clicked \u4e2d");
            awd(9, "closed \uD83D\uDE00");
            lar("loaded", true);
            pv();
            hal();
            gr();
            nd();
        }, "sdk-reports");
        sdkThread.start();
        sdkThread.join();
    }

    @Control
    public static int failing() { throw new IllegalStateException("thrown on purpose"); }

    // The SDK operations.
    public static void closeBanner() { record("closeBanner()V"); }
    public static void showBanner(int position) { record("showBanner(I)V", position); }
    public static void showBanner(String tag, int position) { record("showBanner(Ljava/lang/String;I)V", tag, position); }
    public static boolean hasFull(String tag) { record("hasFull(Ljava/lang/String;)Z", tag); return boolAnswer; }
    public static void loadFullAd(String tag) { record("loadFullAd(Ljava/lang/String;)V", tag); }
    public static void showFullAd(String tag) { record("showFullAd(Ljava/lang/String;)V", tag); }
    public static void showPromoteAd(String tag) { record("showPromoteAd(Ljava/lang/String;)V", tag); }
    public static boolean hasRewardAd() { record("hasRewardAd()Z"); return boolAnswer; }
    public static boolean hasNative(String tag) { record("hasNative(Ljava/lang/String;)Z", tag); return boolAnswer; }
    public static boolean showNativeBanner(String tag, int position, int offset, String config) {
        record("showNativeBanner(Ljava/lang/String;IILjava/lang/String;)Z", tag, position, offset, config);
        return boolAnswer;
    }
    public static void closeNativeBanner(String tag) { record("closeNativeBanner(Ljava/lang/String;)V", tag); }
    public static void trackEvent(String event, String detail) {
        record("trackEvent(Ljava/lang/String;Ljava/lang/String;)V", event, detail);
    }
    public static boolean getRemoteConfigBoolean(String key) {
        record("getRemoteConfigBoolean(Ljava/lang/String;)Z", key);
        return boolAnswer;
    }
    public static int getRemoteConfigInt(String key) { record("getRemoteConfigInt(Ljava/lang/String;)I", key); return intAnswer; }
    public static String getConfig(int id) {
        record("getConfig(I)Ljava/lang/String;", id);
        switch (id) {
            case 7: return "US";
            case 8: return "1.4.2";
            case 11: return "id-a\u00e9\u4e2d\uD83D\uDE00";
            default: return null;
        }
    }
    public static void onQuit() { record("onQuit()V"); }
    public static void rate() { record("rate()V"); }
    public static void share() { record("share()V"); }

    /** Sends the result later from a thread of its own, as the SDK does. */
    public static void showRewardAd(String tag, int rewardId) {
        record("showRewardAd(Ljava/lang/String;I)V", tag, rewardId);
        final boolean success = rewardSuccess;
        Thread player = new Thread(() -> {
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            rr(success, rewardId);
        }, "sdk-reward");
        player.setDaemon(true);
        player.start();
    }

    private static synchronized void record(String head, Object... args) {
        StringBuilder line = new StringBuilder(head);
        for (Object arg : args) {
            line.append(' ');
            if (arg instanceof String) {
                line.append(quote((String) arg));
            } else {
                line.append(arg);
            }
        }
        calls.add(line.toString());
    }

    // Printable ASCII stays, every other code point is written as \\u{hex}, so the test can
    // check the characters Java received without trusting the string conversion under test.
    private static String quote(String text) {
        StringBuilder out = new StringBuilder("\"");
        text.codePoints().forEach(cp -> {
            if (cp >= 0x20 && cp < 0x7f && cp != '"' && cp != '\\') {
                out.append((char) cp);
            } else {
                out.append("\\u{").append(Integer.toHexString(cp)).append('}');
            }
        });
        return out.append('"').toString();
    }
}
