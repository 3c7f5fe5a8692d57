package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The framework's utility class as the JVM tests need it: whether the app is the Amazon build,
// as a test sets it.
public final class LMRUtil {
    private LMRUtil() {}

    public static boolean amazon = false;

    public static boolean IsAmazonApp() {
        Recorder.record("com/lumora/lmrjavalib/LMRUtil", "IsAmazonApp", "()Z");
        return amazon;
    }

    public static void SetAmazon(boolean value) { amazon = value; }
}
