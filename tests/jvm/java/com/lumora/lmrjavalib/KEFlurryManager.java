package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The Flurry class as the JVM tests need it: it records each call.
public final class KEFlurryManager {
    private KEFlurryManager() {}

    private static final String CLASS = "com/lumora/lmrjavalib/KEFlurryManager";

    public static void StartSession() {
        Recorder.record(CLASS, "StartSession", "()V");
    }

    public static void SetUserID(String id) {
        Recorder.record(CLASS, "SetUserID", "(Ljava/lang/String;)V", id);
    }

    public static void LogRevenueEvent(String text, double amount) {
        Recorder.record(CLASS, "LogRevenueEvent", "(Ljava/lang/String;D)V", text, amount);
    }

    public static void LogEconomyEvent(String name, String kind, double amount) {
        Recorder.record(CLASS, "LogEconomyEvent", "(Ljava/lang/String;Ljava/lang/String;D)V", name, kind, amount);
    }

    public static void LogCustomEvent(String name, String[] keys, String[] values) {
        Recorder.record(CLASS, "LogCustomEvent", "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V", name,
                        keys, values);
    }
}
