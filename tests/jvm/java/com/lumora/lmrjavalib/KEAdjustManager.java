package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The Adjust class as the JVM tests need it: it records each call.
public final class KEAdjustManager {
    private KEAdjustManager() {}

    private static final String CLASS = "com/lumora/lmrjavalib/KEAdjustManager";

    public static void StartSession() {
        Recorder.record(CLASS, "StartSession", "()V");
    }

    public static void TrackRevenue(float amount) {
        Recorder.record(CLASS, "TrackRevenue", "(F)V", amount);
    }

    public static void TrackRevenueWithEvent(float amount, String event) {
        Recorder.record(CLASS, "TrackRevenueWithEvent", "(FLjava/lang/String;)V", amount, event);
    }

    public static void TrackEvent(String event) {
        Recorder.record(CLASS, "TrackEvent", "(Ljava/lang/String;)V", event);
    }
}
