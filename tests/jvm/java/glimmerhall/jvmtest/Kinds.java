package glimmerhall.jvmtest;

// Static methods that hand every kind of value the Java part's seam carries back to the caller, for
// the JNI backend's conversions.
public final class Kinds {
    private Kinds() {}

    public static boolean not(boolean value) {
        return !value;
    }

    public static int plusOne(int value) {
        return value + 1;
    }

    public static long twice(long value) {
        return value * 2;
    }

    public static float half(float value) {
        return value / 2;
    }

    public static double negated(double value) {
        return -value;
    }

    // The text and its length in UTF-16 units.
    public static String measured(String text) {
        return text + "|" + text.length();
    }

    // The texts in reverse order, with a null element where an element was "null".
    public static String[] reversed(String[] texts) {
        String[] out = new String[texts.length];
        for (int i = 0; i < texts.length; ++i) {
            String text = texts[texts.length - 1 - i];
            out[i] = text.equals("null") ? null : text;
        }
        return out;
    }

    public static String nothing() {
        return null;
    }

    public static String[] noTexts() {
        return null;
    }

    public static int joined(String[] texts, int times) {
        return String.join("", texts).length() * times;
    }

    public static int fails() {
        throw new IllegalStateException("the Java part failed");
    }

    // A dictionary as it crosses: two parallel arrays; "k=v;" per entry, or "mismatch".
    public static String entries(String[] keys, String[] values) {
        if (keys.length != values.length) {
            return "mismatch";
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < keys.length; ++i) {
            out.append(keys[i]).append('=').append(values[i]).append(';');
        }
        return out.toString();
    }

    // A static call with eight texts, for the call-cost benchmark and the many-calls check.
    public static int eight(String a, String b, String c, String d, String e, String f, String g, String h) {
        return a.length() + b.length() + c.length() + d.length() + e.length() + f.length() + g.length() + h.length();
    }
}
