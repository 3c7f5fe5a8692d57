package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The Kontagent class as the JVM tests need it: it records each call and names a sender by its key.
public final class KEKontagentManager {
    private KEKontagentManager() {}

    private static final String CLASS = "com/lumora/lmrjavalib/KEKontagentManager";
    private static final String EIGHT_TEXTS = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
            + "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    public static void StartSession(String key, int testFlag) {
        Recorder.record(CLASS, "StartSession", "(Ljava/lang/String;I)V", key, testFlag);
    }

    public static void StopSession(String key) {
        Recorder.record(CLASS, "StopSession", "(Ljava/lang/String;)V", key);
    }

    public static void LogEvent(String key, String category, String subcategory, String thirdLevel, String eventName,
                                String level, String value, String extra) {
        Recorder.record(CLASS, "LogEvent", EIGHT_TEXTS, key, category, subcategory, thirdLevel, eventName, level, value,
                        extra);
    }

    public static String GetSenderId(String key) {
        Recorder.record(CLASS, "GetSenderId", "(Ljava/lang/String;)Ljava/lang/String;", key);
        return "sender-" + key;
    }
}
