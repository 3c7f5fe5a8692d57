// The exported native callbacks of the Java class "com/lumora/lmrjavalib/KEFacebookManager", alone in
// this file so the JVM tests can build them into the library the JVM loads; each copies what it
// gets and calls the bridge's plain function.
#include "studio/services/platform/KEFacebookBridge.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

using engine::JniJavaBackend;
using kestrane::KEFacebookBridge;

// JNI finds a native method by its symbol: "Java_", the class path with underscores for slashes,
// then the method name. nativeImageCallBack thus becomes
// Java_com_lumora_lmrjavalib_KEFacebookManager_nativeImageCallBack. A moved or renamed Java class
// needs the same change here, and extern "C" below keeps C++ from altering the symbol.
#define GLH_FB_CALLBACK(name) JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_KEFacebookManager_##name

extern "C" {

// The jclass parameter matches a static native method in Java; an instance method would pass a
// jobject instead. The callbacks without a text ignore both parameters.
GLH_FB_CALLBACK(nativeLogInSuccessCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeLogInSuccessCallBack();
}

GLH_FB_CALLBACK(nativeSessionStateOpenedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeSessionStateOpenedCallBack();
}

GLH_FB_CALLBACK(nativeLogInFailCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeLogInFailCallBack();
}

GLH_FB_CALLBACK(nativeUserDetailsCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeUserDetailsCallBack();
}

GLH_FB_CALLBACK(nativeFriendsCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeFriendsCallBack();
}

GLH_FB_CALLBACK(nativeNonPlayingFriendsCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeNonPlayingFriendsCallBack();
}

GLH_FB_CALLBACK(nativeInvitableFriendsCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeInvitableFriendsCallBack();
}

GLH_FB_CALLBACK(nativePublishedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativePublishedCallBack();
}

GLH_FB_CALLBACK(nativeGetRequestResponseCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeGetRequestResponseCallBack();
}

GLH_FB_CALLBACK(nativeGotRequestsCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeGotRequestsCallBack();
}

GLH_FB_CALLBACK(nativeGetUserLikesRequestCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeGetUserLikesRequestCallBack();
}

// The spelling is part of the exported symbol, so it can change only together with the Java
// declaration.
GLH_FB_CALLBACK(nativeGetUserPermisionRequestCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeGetUserPermisionRequestCallBack();
}

GLH_FB_CALLBACK(nativeInterstitialAdLoadedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeInterstitialAdLoadedCallBack();
}

GLH_FB_CALLBACK(nativeInterstitialAdClickedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeInterstitialAdClickedCallBack();
}

GLH_FB_CALLBACK(nativeInterstitialAdClosedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeInterstitialAdClosedCallBack();
}

GLH_FB_CALLBACK(nativeInterstitialAdFailedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeInterstitialAdFailedCallBack();
}

GLH_FB_CALLBACK(nativeBannerLoadedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeBannerLoadedCallBack();
}

GLH_FB_CALLBACK(nativeBannerAdClickedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeBannerAdClickedCallBack();
}

GLH_FB_CALLBACK(nativeBannerAdFailedCallBack)(JNIEnv*, jclass) {
    KEFacebookBridge::nativeBannerAdFailedCallBack();
}

// The ids arrive as one text and are passed on unsplit. A jstring is a local reference that ends
// with this call, so the bridge gets a std::string it can keep.
GLH_FB_CALLBACK(nativeInvitedCallBack)(JNIEnv* env, jclass, jstring ids) {
    KEFacebookBridge::nativeInvitedCallBack(JniJavaBackend::readText(env, ids));
}

GLH_FB_CALLBACK(nativeGiftedCallBack)(JNIEnv* env, jclass, jstring ids) {
    KEFacebookBridge::nativeGiftedCallBack(JniJavaBackend::readText(env, ids));
}

// The text is read with the env of the calling thread, as a JNIEnv must not be used from another
// thread.
GLH_FB_CALLBACK(nativeImageCallBack)(JNIEnv* env, jclass, jstring path) {
    KEFacebookBridge::nativeImageCallBack(JniJavaBackend::readText(env, path));
}

GLH_FB_CALLBACK(nativeClearAppRequestCallBack)(JNIEnv* env, jclass, jstring text) {
    KEFacebookBridge::nativeClearAppRequestCallBack(JniJavaBackend::readText(env, text));
}

// The symbol carries no parameter types, so neither compiler nor linker compares this list with
// the Java declaration; the two must be kept equal by hand.
GLH_FB_CALLBACK(nativeGetRequestCallBack)
(JNIEnv* env, jclass, jstring name, jstring id, jstring message, jstring requestId) {
    // All four values have the same type, so a swapped pair would still compile; the order here
    // must stay name, id, message, request id.
    KEFacebookBridge::nativeGetRequestCallBack(
        JniJavaBackend::readText(env, name), JniJavaBackend::readText(env, id),
        JniJavaBackend::readText(env, message), JniJavaBackend::readText(env, requestId));
}

}  // extern "C"

#undef GLH_FB_CALLBACK

#endif  // GLH_HAVE_JNI
