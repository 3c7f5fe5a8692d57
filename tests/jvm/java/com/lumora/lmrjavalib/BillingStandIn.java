package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// What the two billing classes of the JVM tests share: each call recorded under its class, fixed
// answers, and the callbacks of the class called from a Java thread.
final class BillingStandIn {
    interface Callbacks {
        void loaded();
        void purchased(String id);
        void receipt(String id);
        void failures();
    }

    private final String classPath;
    private final Callbacks callbacks;

    BillingStandIn(String classPath, Callbacks callbacks) {
        this.classPath = classPath;
        this.callbacks = callbacks;
    }

    private void record(String method, String signature, Object... arguments) {
        Recorder.record(classPath, method, signature, arguments);
    }

    private String text(String method, String id, String answer) {
        record(method, "(Ljava/lang/String;)Ljava/lang/String;", id);
        return answer;
    }

    void queryProductDetails(String[] ids) throws InterruptedException {
        record("QueryProductDetails", "([Ljava/lang/String;)V", (Object) ids);
        Recorder.onJavaThread(callbacks::loaded);
    }

    boolean productExist(String id) {
        record("ProductExist", "(Ljava/lang/String;)Z", id);
        return !id.endsWith(".unknown");
    }

    String title(String id) { return text("GetTitle", id, "Title \u00e9 " + id); }
    String localPrice(String id) { return text("GetLocalPrice", id, "4.99"); }
    String currencyCode(String id) { return text("GetCurrencyCode", id, "EUR"); }
    String description(String id) { return text("GetDescription", id, null); }
    String price(String id) { return text("GetPrice", id, "4.99"); }

    void makePurchase(String id) throws InterruptedException {
        record("MakePurchase", "(Ljava/lang/String;)V", id);
        Recorder.onJavaThread(() -> callbacks.receipt(id));
    }

    void consumePurchase(String id) throws InterruptedException {
        record("ConsumePurchase", "(Ljava/lang/String;)V", id);
        Recorder.onJavaThread(() -> callbacks.purchased(id));
    }

    boolean isItemPurchased(String id) {
        record("IsItemPurchased", "(Ljava/lang/String;)Z", id);
        return true;
    }

    int productCount() {
        record("GetProductCount", "()I");
        return 2;
    }

    boolean inventoryEmpty() {
        record("IsProductInventoryEmpty", "()Z");
        return true;
    }

    void reportFailures() throws InterruptedException {
        Recorder.onJavaThread(callbacks::failures);
    }
}
