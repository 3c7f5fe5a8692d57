package glimmerhall.jvmtest;

import java.util.ArrayList;
import java.util.List;

// What the Java stand-ins of the app's classes were called with, one line a call:
// "class/path.method(signature) argument|argument|...".
public final class Recorder {
    private Recorder() {}

    private static final List<String> calls = new ArrayList<>();

    public static synchronized void record(String classPath, String method, String signature, Object... arguments) {
        StringBuilder line = new StringBuilder(classPath).append('.').append(method).append(signature);
        for (int i = 0; i < arguments.length; ++i) {
            line.append(i == 0 ? " " : "|").append(text(arguments[i]));
        }
        calls.add(line.toString());
    }

    private static String text(Object value) {
        if (value instanceof String[]) {
            return "[" + String.join(",", (String[]) value) + "]";
        }
        return String.valueOf(value);
    }

    // The calls so far, forgotten once taken.
    public static synchronized String[] take() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    // Runs the native call on a Java thread of its own, as the app's callbacks arrive, and waits.
    public static void onJavaThread(Runnable callback) throws InterruptedException {
        Thread thread = new Thread(callback, "java-callback");
        thread.start();
        thread.join();
    }
}
