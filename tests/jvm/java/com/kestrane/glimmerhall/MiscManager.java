package com.kestrane.glimmerhall;

import glimmerhall.jvmtest.Recorder;

// The game's miscellaneous Java class as the JVM tests need it: each method records its call; the
// fire methods call the native callbacks from a Java thread.
public final class MiscManager {
    private MiscManager() {}

    private static final String CLASS = "com/kestrane/glimmerhall/MiscManager";
    private static final String T = "Ljava/lang/String;";

    public static native void nativeSaveRegistrationIDCallBack(String id);
    public static native void nativeCrossPromoCallBack();
    public static native void nativeIconImageCallBack(String path);
    public static native void nativeHttpRequestCallBack(String notification, String text);
    public static native void nativeTextCallBack(String text);

    public static void Init() { Recorder.record(CLASS, "Init", "()V"); }

    public static String GetFBAppID() {
        Recorder.record(CLASS, "GetFBAppID", "()" + T);
        return "jvm-fb";
    }

    public static String GetVersionName() {
        Recorder.record(CLASS, "GetVersionName", "()" + T);
        return "2.0.1";
    }

    public static void VibrateDevice(int milliseconds) { Recorder.record(CLASS, "VibrateDevice", "(I)V", milliseconds); }

    public static void SetLocalNotificationForFreshInstallWithTimeRemaining(int seconds, String message) {
        Recorder.record(CLASS, "SetLocalNotificationForFreshInstallWithTimeRemaining", "(I" + T + ")V", seconds, message);
    }

    public static void SetLocalNotificationWithSpecificValuesWithTimeRemaining(long seconds, String message, String key) {
        Recorder.record(CLASS, "SetLocalNotificationWithSpecificValuesWithTimeRemaining", "(J" + T + T + ")V", seconds,
                message, key);
    }

    public static void SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate(int start, int end, String message,
                                                                                       String key) {
        Recorder.record(CLASS, "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate", "(II" + T + T + ")V",
                start, end, message, key);
    }

    public static void SetLocalNotificationWithSpecificMessagesFromStartDay(int start, String message, String key) {
        Recorder.record(CLASS, "SetLocalNotificationWithSpecificMessagesFromStartDay", "(I" + T + T + ")V", start,
                message, key);
    }

    public static void clearAllLocalNotifications() { Recorder.record(CLASS, "clearAllLocalNotifications", "()V"); }
    public static void CancelAllLocalNotification() { Recorder.record(CLASS, "CancelAllLocalNotification", "()V"); }
    public static void ShowSearch() { Recorder.record(CLASS, "ShowSearch", "()V"); }
    public static void HideSearch() { Recorder.record(CLASS, "HideSearch", "()V"); }
    public static void SaveBoolean(String key, boolean value) { Recorder.record(CLASS, "SaveBoolean", "(" + T + "Z)V", key, value); }
    public static void SaveInteger(String key, int value) { Recorder.record(CLASS, "SaveInteger", "(" + T + "I)V", key, value); }
    public static void SaveLong(String key, long value) { Recorder.record(CLASS, "SaveLong", "(" + T + "J)V", key, value); }
    public static void SaveString(String key, String value) { Recorder.record(CLASS, "SaveString", "(" + T + T + ")V", key, value); }

    public static long GetLong(String key, long fallback) {
        Recorder.record(CLASS, "GetLong", "(" + T + "J)J", key, fallback);
        return fallback + 1;
    }

    public static String GetString(String key, String fallback) {
        Recorder.record(CLASS, "GetString", "(" + T + T + ")" + T, key, fallback);
        return null;
    }

    public static boolean GetBoolean(String key, boolean fallback) {
        Recorder.record(CLASS, "GetBoolean", "(" + T + "Z)Z", key, fallback);
        return !fallback;
    }

    public static int GetInteger(String key, int fallback) {
        Recorder.record(CLASS, "GetInteger", "(" + T + "I)I", key, fallback);
        return fallback * 2;
    }

    public static void ShowCrossPromo(String text) { Recorder.record(CLASS, "ShowCrossPromo", "(" + T + ")V", text); }

    public static boolean isMainThread() {
        Recorder.record(CLASS, "isMainThread", "()Z");
        return true;
    }

    public static void SetLocalNotificationForHourlyBonus() { Recorder.record(CLASS, "SetLocalNotificationForHourlyBonus", "()V"); }

    public static void SetLocalNotificationForHourlyBonusWithTimeRemaining(int seconds) {
        Recorder.record(CLASS, "SetLocalNotificationForHourlyBonusWithTimeRemaining", "(I)V", seconds);
    }

    public static void DownloadImages(String[] urls, String[] names) {
        Recorder.record(CLASS, "DownloadImages", "([" + T + "[" + T + ")V", urls, names, urls.length + "=" + names.length);
    }

    public static void RemoveFile(String path) { Recorder.record(CLASS, "RemoveFile", "(" + T + ")V", path); }

    public static void fireCallbacks() throws InterruptedException {
        Recorder.onJavaThread(() -> nativeSaveRegistrationIDCallBack("reg-\u00e9"));
        Recorder.onJavaThread(() -> nativeCrossPromoCallBack());
        Recorder.onJavaThread(() -> nativeIconImageCallBack(null));
        Recorder.onJavaThread(() -> nativeHttpRequestCallBack("jvm.http", "body"));
        Recorder.onJavaThread(() -> nativeTextCallBack("mail text"));
    }
}
