package com.lumora.lmrjavalib;

// Google Play's billing class as the JVM tests need it (BillingStandIn): a product query answers loaded,
// a purchase its receipt, a consume the purchased callback, and "ReportFailures" the other three.
public final class LMRInAppBilling {
    private LMRInAppBilling() {}

    public static native void nativeProductsLoadedCallBack();
    public static native void nativeProductsLoadFailedCallBack(String error);
    public static native void nativeProductPurchasedCallBack(String id);
    public static native void nativeProductPurchaseFailedCallBack(String error);
    public static native void nativeProductPurchaseCancelledCallBack(String error);
    public static native void nativeProductReceiptAdapterCallBack(String id, String data, String signature, String priceInfo);

    private static final BillingStandIn store = new BillingStandIn("com/lumora/lmrjavalib/LMRInAppBilling",
        new BillingStandIn.Callbacks() {
            public void loaded() { nativeProductsLoadedCallBack(); }
            public void purchased(String id) { nativeProductPurchasedCallBack(id); }
            public void receipt(String id) { nativeProductReceiptAdapterCallBack(id, "{\"orderId\":\"GPA.7\",\"productId\":\"" + id + "\"}", "c2ln", "1.99 USD"); }
            public void failures() {
                nativeProductsLoadFailedCallBack("offline \u00e9");
                nativeProductPurchaseFailedCallBack("declined");
                nativeProductPurchaseCancelledCallBack(null);
            }
        });

    public static void QueryProductDetails(String[] ids) throws InterruptedException { store.queryProductDetails(ids); }
    public static boolean ProductExist(String id) { return store.productExist(id); }
    public static String GetTitle(String id) { return store.title(id); }
    public static String GetLocalPrice(String id) { return store.localPrice(id); }
    public static String GetCurrencyCode(String id) { return store.currencyCode(id); }
    public static String GetDescription(String id) { return store.description(id); }
    public static String GetPrice(String id) { return store.price(id); }
    public static void MakePurchase(String id) throws InterruptedException { store.makePurchase(id); }
    public static void ConsumePurchase(String id) throws InterruptedException { store.consumePurchase(id); }
    public static boolean IsItemPurchased(String id) { return store.isItemPurchased(id); }
    public static int GetProductCount() { return store.productCount(); }
    public static boolean IsProductInventoryEmpty() { return store.inventoryEmpty(); }
    public static void ReportFailures() throws InterruptedException { store.reportFailures(); }
}
