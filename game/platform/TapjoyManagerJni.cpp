// The exported native callbacks of the Java class "com/kestrane/glimmerhall/TapjoyManager", alone in
// this file so the JVM tests can build them into the library the JVM loads.
#include "game/platform/TapjoyAdapter.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_TapjoyManager_nativeEarnedTapPointsCallBack(
    JNIEnv* env, jclass, jstring points) {
    oxb::TapjoyAdapter::OnEarnedTapPoints(engine::JniJavaBackend::readText(env, points));
}

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_TapjoyManager_nativeTJViewClosedCallBAck(JNIEnv*,
                                                                                              jclass) {
    oxb::TapjoyAdapter::OnViewClosed();
}

}  // extern "C"

#endif  // GLH_HAVE_JNI
