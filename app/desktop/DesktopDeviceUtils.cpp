#include "app/desktop/DesktopDeviceUtils.h"

#include <mutex>

#include "app/desktop/DesktopJavaPart.h"
#include "engine/platform/Log.h"

namespace desktop {

namespace {

constexpr const char* kClass = "com/lumora/lmrjavalib/KEGenericUtils";
constexpr const char* kTag = "DesktopDeviceUtils";

constexpr const char* kDefaultDeviceModel = "desktop";

struct DeviceState {
    std::mutex mutex;
    bool connected = true;
    int connectivityQueries = 0;
    std::vector<std::string> openedLinks;
    std::vector<DesktopDeviceUtils::Call> calls;
    std::string gameVersion = GLH_DESKTOP_VERSION;
    std::string deviceModel = kDefaultDeviceModel;
};

DeviceState& state() {
    static DeviceState* shared = new DeviceState();  // handlers may run while the process ends
    return *shared;
}

void record(const std::string& method, std::vector<std::string> texts) {
    std::string line;
    for (const std::string& text : texts) line += " \"" + text + "\"";
    engine::log(engine::LogPriority::Info, kTag, "%s%s", method.c_str(), line.c_str());
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.push_back({method, std::move(texts)});
}

// A void method whose arguments are all texts (or booleans), recorded as it is called.
void registerRecorded(DesktopJavaPart& javaPart, const char* method, const std::string& signature) {
    javaPart.registerMethod(kClass, method, signature, [method](const std::vector<engine::JavaValue>& arguments) {
        std::vector<std::string> texts;
        for (const engine::JavaValue& argument : arguments) {
            texts.push_back(argument.kind() == engine::JavaValue::Kind::Boolean
                                ? (argument.asBoolean() ? "true" : "false")
                                : argument.asText());
        }
        record(method, std::move(texts));
        return engine::JavaValue();
    });
}

std::string fact(std::string DeviceState::*field) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().*field;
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

std::vector<DesktopDeviceUtils::Call> DesktopDeviceUtils::calls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

void DesktopDeviceUtils::setGameVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().gameVersion = version;
}

void DesktopDeviceUtils::setDeviceModel(const std::string& model) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().deviceModel = model;
}

void DesktopDeviceUtils::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connected = true;
    state().connectivityQueries = 0;
    state().openedLinks.clear();
    state().calls.clear();
    state().gameVersion = GLH_DESKTOP_VERSION;
    state().deviceModel = kDefaultDeviceModel;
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
                                record("OpenURL", {url});
                                std::lock_guard<std::mutex> lock(state().mutex);
                                state().openedLinks.push_back(url);
                                return engine::JavaValue();
                            });
    const std::string text = "Ljava/lang/String;";
    javaPart.registerMethod(kClass, "GetGameVersion", "()" + text, [](const std::vector<engine::JavaValue>&) {
        return engine::JavaValue::text(fact(&DeviceState::gameVersion));
    });
    javaPart.registerMethod(kClass, "GetDeviceModel", "()" + text, [](const std::vector<engine::JavaValue>&) {
        return engine::JavaValue::text(fact(&DeviceState::deviceModel));
    });
    registerRecorded(javaPart, "SetAutomaticSleepModeDisable", "(Z)V");
    registerRecorded(javaPart, "ShowNativeForceUpdateAlert", "(" + text + text + text + text + ")V");
    registerRecorded(javaPart, "ShowAlert", "(" + text + text + ")V");
    registerRecorded(javaPart, "HideAlertView", "()V");
    registerRecorded(javaPart, "ShowQuitAlert", "()V");
    registerRecorded(javaPart, "ShowSupportTicket", "(" + text + ")V");
    registerRecorded(javaPart, "ShowWebView", "(" + text + ")V");
}

}  // namespace desktop
