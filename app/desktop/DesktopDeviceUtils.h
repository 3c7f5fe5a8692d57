#pragma once

#include <string>
#include <vector>

namespace desktop {

class DesktopJavaPart;

// The handlers of "com/lumora/lmrjavalib/KEGenericUtils" that the game calls so far. Connectivity
// is a switch (on by default) that tests and the host flip; the game version and device model are
// facts they may set. Native alerts, the quit dialog, the support page, pages for the in-app web view,
// links to open outside the game and the screen's sleep mode are recorded in order with their texts and logged, not shown.
// Safe from any thread.
class DesktopDeviceUtils {
public:
    struct Call {
        std::string method;  // the Java method's name
        std::vector<std::string> texts;  // its arguments, a boolean as "true" or "false"
        bool operator==(const Call& other) const { return method == other.method && texts == other.texts; }
    };

    DesktopDeviceUtils() = delete;

    static void setConnected(bool connected);
    static bool connected();
    // How often the game asked for the connection.
    static int connectivityQueries();
    static std::vector<std::string> openedLinks();
    static std::vector<Call> calls();
    static void setGameVersion(const std::string& version);
    static void setDeviceModel(const std::string& model);
    // Connected again, the facts of a new process, nothing asked, opened or shown.
    static void reset();
};

void registerDeviceUtils(DesktopJavaPart& javaPart);

}  // namespace desktop
