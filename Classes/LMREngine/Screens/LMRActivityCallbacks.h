#pragma once

// The home and back keys of the app's Java activity. The exported JNI callbacks (LMRActivityJni.cpp)
// convert nothing and call these; a host without a JVM calls them directly. Any thread.

namespace lumora {

// Pauses the sound at once; the top screen's home hook runs at the next frame.
void HandleActivityHomeButton();
// Queues the back key for the next frame; true (the key was handled).
bool HandleActivityBackButton();

}  // namespace lumora

#ifdef GLH_HAVE_JNI
#include <jni.h>

extern "C" {
// Loading the library installs the JNI backend of the engine's Java part for the VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleHomeButton(JNIEnv* env,
                                                                                     jobject thiz);
JNIEXPORT jboolean JNICALL Java_com_lumora_lmrjavalib_LMRActivity_nativeHandleBackButton(JNIEnv* env,
                                                                                         jobject thiz);
}
#endif
