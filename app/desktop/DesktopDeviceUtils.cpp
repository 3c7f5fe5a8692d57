#include "app/desktop/DesktopDeviceUtils.h"

#include <mutex>

#include "app/desktop/DesktopJavaPart.h"
#include "engine/platform/Log.h"

namespace desktop {

namespace {

constexpr const char* kClass = "com/lumora/lmrjavalib/KEGenericUtils";
constexpr const char* kTag = "DesktopDeviceUtils";

struct DeviceState {
    std::mutex mutex;
    bool connected = true;
    int connectivityQueries = 0;
    std::vector<std::string> openedLinks;
};

DeviceState& state() {
    static DeviceState* shared = new DeviceState();  // handlers may run while the process ends
    return *shared;
}

}  // namespace

void DesktopDeviceUtils::setConnected(bool connected) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connected = connected;
}

bool DesktopDeviceUtils::connected() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().connected;
}

int DesktopDeviceUtils::connectivityQueries() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().connectivityQueries;
}

std::vector<std::string> DesktopDeviceUtils::openedLinks() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().openedLinks;
}

void DesktopDeviceUtils::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connected = true;
    state().connectivityQueries = 0;
    state().openedLinks.clear();
}

void registerDeviceUtils(DesktopJavaPart& javaPart) {
    javaPart.registerMethod(kClass, "IsConnectedToNetwork", "()Z", [](const std::vector<engine::JavaValue>&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().connectivityQueries;
        return engine::JavaValue::boolean(state().connected);
    });
    javaPart.registerMethod(kClass, "OpenURL", "(Ljava/lang/String;)V",
                            [](const std::vector<engine::JavaValue>& arguments) {
                                const std::string url = arguments.at(0).asText();
                                engine::log(engine::LogPriority::Info, kTag, "open outside the game: %s",
                                            url.c_str());
                                std::lock_guard<std::mutex> lock(state().mutex);
                                state().openedLinks.push_back(url);
                                return engine::JavaValue();
                            });
}

}  // namespace desktop
