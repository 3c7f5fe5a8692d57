// The exported native callbacks of the Java class "com/kestrane/glimmerhall/MiscManager", alone in
// this file so the JVM tests can build them into the library the JVM loads; each copies what it
// gets and calls the adapter's plain function.
#include "studio/services/platform/MiscAdapter.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

using engine::JniJavaBackend;
using lumora::MiscAdapter;

extern "C" {

JNIEXPORT void JNICALL
Java_com_kestrane_glimmerhall_MiscManager_nativeSaveRegistrationIDCallBack(JNIEnv* env, jclass, jstring id) {
    MiscAdapter::OnRegistrationId(JniJavaBackend::readText(env, id));
}

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_MiscManager_nativeCrossPromoCallBack(JNIEnv*, jclass) {
    MiscAdapter::OnCrossPromoReward();
}

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_MiscManager_nativeIconImageCallBack(JNIEnv* env, jclass,
                                                                                         jstring path) {
    MiscAdapter::OnIconImage(JniJavaBackend::readText(env, path));
}

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_MiscManager_nativeHttpRequestCallBack(
    JNIEnv* env, jclass, jstring notification, jstring text) {
    MiscAdapter::OnHttpRequest(JniJavaBackend::readText(env, notification),
                               JniJavaBackend::readText(env, text));
}

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_MiscManager_nativeTextCallBack(JNIEnv* env, jclass,
                                                                                    jstring text) {
    MiscAdapter::OnSupportText(JniJavaBackend::readText(env, text));
}

}  // extern "C"

#endif  // GLH_HAVE_JNI
