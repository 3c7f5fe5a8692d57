package com.kestrane.glimmerhall;

import glimmerhall.jvmtest.Recorder;

// The remote-variables Java class as the JVM tests need it: each method records its call, the
// getters answer texts named after themselves, and LoadData calls back from a Java thread.
public final class LeanplumManager {
    private LeanplumManager() {}

    private static final String CLASS = "com/kestrane/glimmerhall/LeanplumManager";
    private static final String T = "Ljava/lang/String;";

    public static native void nativeContentLoadedCallBack(String content);

    private static String value(String method) {
        Recorder.record(CLASS, method, "()" + T);
        return method + "-value";
    }

    public static void Initialize(boolean flag, String appId, String first, String second) {
        Recorder.record(CLASS, "Initialize", "(Z" + T + T + T + ")V", flag, appId, first, second);
    }

    public static void LoadData() throws InterruptedException {
        Recorder.record(CLASS, "LoadData", "()V");
        Recorder.onJavaThread(() -> nativeContentLoadedCallBack("[{\"id\":\"lp_1\"}]"));
    }

    public static void ForceReload() { Recorder.record(CLASS, "ForceReload", "()V"); }
    public static void SetUserID(String id) { Recorder.record(CLASS, "SetUserID", "(" + T + ")V", id); }
    public static void TrackPurchase(String product, float amount) {
        Recorder.record(CLASS, "TrackPurchase", "(" + T + "F)V", product, amount);
    }
    public static void TrackEvent(String name) { Recorder.record(CLASS, "TrackEvent", "(" + T + ")V", name); }
    public static String GetIAPProducts() { return value("GetIAPProducts"); }
    public static String GetResourceFolderName() { return value("GetResourceFolderName"); }
    public static String GetLTEMValues() { return value("GetLTEMValues"); }
    public static String GetNPSValues() { return value("GetNPSValues"); }
    public static String GetDDValues() { return value("GetDDValues"); }
    public static String GetOOCValues() { return value("GetOOCValues"); }
    public static String GetLOCValues() { return value("GetLOCValues"); }
    public static String GetOfferButtonValues() { return value("GetOfferButtonValues"); }
    public static String GetDailyDealButtonText() { return value("GetDailyDealButtonText"); }

    public static boolean IsDailyDealActive() {
        Recorder.record(CLASS, "IsDailyDealActive", "()Z");
        return true;
    }

    public static boolean IsGiftingActive() {
        Recorder.record(CLASS, "IsGiftingActive", "()Z");
        return false;
    }
}
