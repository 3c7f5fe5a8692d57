// The activity's exported JNI functions, alone in this file: the JVM test suite builds them into a
// library of their own for the JVM to find (it does not look in the executable), and they reach
// the rest of the program through the functions they call.
#include "LMREngine/Screens/LMRActivityCallbacks.h"

#ifdef GLH_HAVE_JNI

#include "engine/java/JniJavaBackend.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    (void)reserved;
    engine::JniJavaBackend::install(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleHomeButton(JNIEnv* env,
                                                                                     jobject thiz) {
    (void)env;
    (void)thiz;
    lumora::HandleActivityHomeButton();
}

JNIEXPORT jboolean JNICALL Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleBackButton(JNIEnv* env,
                                                                                         jobject thiz) {
    (void)env;
    (void)thiz;
    return lumora::HandleActivityBackButton() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"

#endif  // GLH_HAVE_JNI
