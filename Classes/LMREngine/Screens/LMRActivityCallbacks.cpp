#include "LMREngine/Screens/LMRActivityCallbacks.h"

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/platform/Log.h"

namespace lumora {

void HandleActivityHomeButton() {
    EngineUtils::GetInstance()->screenManager->HandleHomeButton();
}

bool HandleActivityBackButton() {
    engine::log(engine::LogPriority::Debug, "LMRGameLayer", "back : nativeHandleBackButton");
    EngineUtils::GetInstance()->screenManager->HandleBackButton();
    return true;
}

}  // namespace lumora

#ifdef GLH_HAVE_JNI
extern "C" {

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
#endif
