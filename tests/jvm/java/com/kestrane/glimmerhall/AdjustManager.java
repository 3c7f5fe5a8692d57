package com.kestrane.glimmerhall;

import glimmerhall.jvmtest.Recorder;

// The game's own revenue class as the JVM tests need it: it records its call.
public final class AdjustManager {
    private AdjustManager() {}

    public static void TrackRevenue(float amount) {
        Recorder.record("com/kestrane/glimmerhall/AdjustManager", "TrackRevenue", "(F)V", amount);
    }
}
