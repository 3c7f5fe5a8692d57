package com.lumora.lmrjavalib;

// The JVM tests' activity: it loads the native library as the app does (its JNI_OnLoad installs
// the JNI backend), and presses the back and home keys from a thread of its own, as the activity's
// UI thread would.
public final class LMRActivity {
    static {
        System.load(System.getProperty("glh.jni.library"));
    }

    public native void nativeHandleHomeButton();

    public native boolean nativeHandleBackButton();

    private static Thread presser;
    private static volatile boolean backAnswer;

    // Loading the class is what matters.
    public static void load() {}

    public static void pressBackThenHome() {
        presser = new Thread(() -> {
            LMRActivity activity = new LMRActivity();
            backAnswer = activity.nativeHandleBackButton();
            activity.nativeHandleHomeButton();
        }, "activity-keys");
        presser.start();
    }

    public static boolean keysPressed() {
        return presser != null && !presser.isAlive();
    }

    public static boolean backAnswer() {
        return backAnswer;
    }
}
