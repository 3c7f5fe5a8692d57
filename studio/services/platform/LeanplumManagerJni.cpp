// The exported native callback of the Java class "com/kestrane/glimmerhall/LeanplumManager", alone
// in this file so the JVM tests can build it into the library the JVM loads.
#include "studio/services/platform/LeanplumAdapter.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_kestrane_glimmerhall_LeanplumManager_nativeContentLoadedCallBack(
    JNIEnv* env, jclass, jstring content) {
    lumora::LeanplumAdapter::OnContentLoaded(engine::JniJavaBackend::readText(env, content));
}

}  // extern "C"

#endif  // GLH_HAVE_JNI
