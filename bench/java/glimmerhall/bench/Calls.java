package glimmerhall.bench;

// The Java end of the JNI call benchmark: a static method taking eight texts, as the adapters' calls do.
public final class Calls {
    private Calls() {}

    public static int eight(String a, String b, String c, String d, String e, String f, String g, String h) {
        return a.length() + b.length() + c.length() + d.length() + e.length() + f.length() + g.length() + h.length();
    }
}
