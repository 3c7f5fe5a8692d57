#include "app/desktop/DesktopMiscManager.h"

#include "app/desktop/DesktopJavaPart.h"

namespace desktop {

void registerMiscManager(DesktopJavaPart& javaPart) {
    javaPart.registerMethod("com/kestrane/glimmerhall/MiscManager", "GetVersionName", "()Ljava/lang/String;",
                            [](const std::vector<engine::JavaValue>&) {
                                return engine::JavaValue::text(GLH_DESKTOP_VERSION);
                            });
}

}  // namespace desktop
