// The exported native callbacks of the two billing classes "com/lumora/lmrjavalib/LMRInAppBilling"
// and "com/lumora/lmrjavalib/AmazonInAppBilling", alone in this file so the JVM tests can build them
// into the library the JVM loads; each copies what it gets and calls the adapter's plain function.
#include "LMREngine/InApp/InAppAdapter.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

using engine::JniJavaBackend;
using lumora::InAppAdapter;

// The JVM finds a native method by its symbol, built from package, class and method name, so CLASS
// is pasted into each one: LMRInAppBilling gives
// Java_com_lumora_lmrjavalib_LMRInAppBilling_nativeProductsLoadedCallBack. Renaming the Java
// package, class or method without changing this breaks the lookup when Java first calls it. The
// texts are read before the adapter is called because a jstring is valid only during the native
// call, while the notification may be handled later.
#define GLH_BILLING_CALLBACKS(CLASS)                                                                    \
    JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_##CLASS##_nativeProductsLoadedCallBack(JNIEnv*,   \
                                                                                             jclass) {  \
        InAppAdapter::OnProductsLoaded();                                                               \
    }                                                                                                   \
    JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_##CLASS##_nativeProductsLoadFailedCallBack(       \
        JNIEnv* env, jclass, jstring error) {                                                           \
        InAppAdapter::OnProductsLoadFailed(JniJavaBackend::readText(env, error));                       \
    }                                                                                                   \
    JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_##CLASS##_nativeProductPurchasedCallBack(         \
        JNIEnv* env, jclass, jstring id) {                                                              \
        InAppAdapter::OnProductPurchased(JniJavaBackend::readText(env, id));                            \
    }                                                                                                   \
    JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_##CLASS##_nativeProductPurchaseFailedCallBack(    \
        JNIEnv* env, jclass, jstring error) {                                                           \
        InAppAdapter::OnProductPurchaseFailed(JniJavaBackend::readText(env, error));                    \
    }                                                                                                   \
    JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_##CLASS##_nativeProductPurchaseCancelledCallBack( \
        JNIEnv* env, jclass, jstring error) {                                                           \
        InAppAdapter::OnProductPurchaseCancelled(JniJavaBackend::readText(env, error));                 \
    }

extern "C" {

// These expand inside extern "C", since C++ name mangling would hide the symbols from the JVM. The
// receipt callback is not part of the macro, because its parameters differ between the two
// classes.
GLH_BILLING_CALLBACKS(LMRInAppBilling)
GLH_BILLING_CALLBACKS(AmazonInAppBilling)

JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_LMRInAppBilling_nativeProductReceiptAdapterCallBack(
    JNIEnv* env, jclass, jstring id, jstring purchaseData, jstring signature, jstring priceInfo) {
    // The order of the four texts is fixed by the Java declaration and matches the list that
    // RegisterNatives reads. As all of them are strings, a swapped pair would still compile.
    InAppAdapter::OnGooglePlayReceipt(
        JniJavaBackend::readText(env, id), JniJavaBackend::readText(env, purchaseData),
        JniJavaBackend::readText(env, signature), JniJavaBackend::readText(env, priceInfo));
}

// Five texts here against Google Play's four: the transaction and the user come as arguments of
// their own. The parameter list has to follow the Java declaration, as the short symbol name does
// not encode it.
JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_AmazonInAppBilling_nativeProductReceiptAdapterCallBack(
    JNIEnv* env, jclass, jstring id, jstring receipt, jstring signature, jstring transaction, jstring user) {
    InAppAdapter::OnAmazonReceipt(JniJavaBackend::readText(env, id), JniJavaBackend::readText(env, receipt),
                                  JniJavaBackend::readText(env, signature),
                                  JniJavaBackend::readText(env, transaction),
                                  JniJavaBackend::readText(env, user));
}

}  // extern "C"

#undef GLH_BILLING_CALLBACKS

#endif  // GLH_HAVE_JNI
