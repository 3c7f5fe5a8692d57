package com.kestrane.glimmerhall;

import glimmerhall.jvmtest.Recorder;

// The offer wall's Java class as the JVM tests need it: each method records its call; the wall
// reports points and its closing from a Java thread.
public final class TapjoyManager {
    private TapjoyManager() {}

    private static final String CLASS = "com/kestrane/glimmerhall/TapjoyManager";

    public static native void nativeEarnedTapPointsCallBack(String points);
    public static native void nativeTJViewClosedCallBAck();

    public static void LaunchOfferWall() throws InterruptedException {
        Recorder.record(CLASS, "LaunchOfferWall", "()V");
        Recorder.onJavaThread(() -> nativeTJViewClosedCallBAck());
    }

    public static void GetTapPoints() throws InterruptedException {
        Recorder.record(CLASS, "GetTapPoints", "()V");
        Recorder.onJavaThread(() -> nativeEarnedTapPointsCallBack("150"));
    }

    public static void SpendTapPoints(int points) { Recorder.record(CLASS, "SpendTapPoints", "(I)V", points); }
    public static void AwardTapPoints(int points) { Recorder.record(CLASS, "AwardTapPoints", "(I)V", points); }
    public static void ShowFullScreenAd() { Recorder.record(CLASS, "ShowFullScreenAd", "()V"); }
}
