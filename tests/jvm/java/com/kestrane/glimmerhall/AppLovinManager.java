package com.kestrane.glimmerhall;

import glimmerhall.jvmtest.Recorder;

// The interstitial adverts' Java class as the JVM tests need it: it records its call.
public final class AppLovinManager {
    private AppLovinManager() {}

    public static void DisplayInterstitial() {
        Recorder.record("com/kestrane/glimmerhall/AppLovinManager", "DisplayInterstitial", "()V");
    }
}
