package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The device utilities as the JVM tests need them: each method records its call and answers a fixed
// fact.
public final class KEGenericUtils {
    private KEGenericUtils() {}

    private static final String CLASS = "com/lumora/lmrjavalib/KEGenericUtils";

    private static String fact(String method, String answer) {
        Recorder.record(CLASS, method, "()Ljava/lang/String;");
        return answer;
    }

    public static String GetFacebookAppID() { return fact("GetFacebookAppID", "jvm-app"); }
    public static String GetGameVersion() { return fact("GetGameVersion", "2.0"); }
    public static String GetPlatform() { return fact("GetPlatform", "amazon"); }
    public static String GetDeviceModel() { return fact("GetDeviceModel", "JVM"); }
    public static String GetDeviceIdentifier() { return fact("GetDeviceIdentifier", "device-1"); }
    public static String GetAdvertisingIdentifier() { return fact("GetAdvertisingIdentifier", "ad-1"); }
    public static String GetVersionName() { return fact("GetVersionName", "2.0.1"); }
    public static String GetPushRegistrationID() { return fact("GetPushRegistrationID", "push-1"); }
    public static String GetDeviceDetails() { return fact("GetDeviceDetails", null); }

    public static boolean IsConnectedToNetwork() {
        Recorder.record(CLASS, "IsConnectedToNetwork", "()Z");
        return true;
    }

    public static boolean IsAppInstalled(String name) {
        Recorder.record(CLASS, "IsAppInstalled", "(Ljava/lang/String;)Z", name);
        return name.equals("com.kestrane.bingo");
    }

    public static void SetAutomaticSleepModeDisable(boolean disable) {
        Recorder.record(CLASS, "SetAutomaticSleepModeDisable", "(Z)V", disable);
    }

    public static void ShowNativeForceUpdateAlert(String title, String message, String button, String url) {
        Recorder.record(CLASS, "ShowNativeForceUpdateAlert",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title, message, button, url);
    }

    public static void ShowAlert(String title, String message) {
        Recorder.record(CLASS, "ShowAlert", "(Ljava/lang/String;Ljava/lang/String;)V", title, message);
    }

    public static void HideAlertView() { Recorder.record(CLASS, "HideAlertView", "()V"); }
    public static void ShowWebView(String url) { Recorder.record(CLASS, "ShowWebView", "(Ljava/lang/String;)V", url); }

    public static void ShowSupportTicket(String url) {
        Recorder.record(CLASS, "ShowSupportTicket", "(Ljava/lang/String;)V", url);
    }

    public static void OpenURL(String url) { Recorder.record(CLASS, "OpenURL", "(Ljava/lang/String;)V", url); }
    public static void ShowLoader() { Recorder.record(CLASS, "ShowLoader", "()V"); }
    public static void HideLoader() { Recorder.record(CLASS, "HideLoader", "()V"); }
    public static void ShowQuitAlert() { Recorder.record(CLASS, "ShowQuitAlert", "()V"); }
    public static void QuitGame() { Recorder.record(CLASS, "QuitGame", "()V"); }
}
