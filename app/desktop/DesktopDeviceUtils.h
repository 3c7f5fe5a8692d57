#pragma once

#include <string>
#include <vector>

namespace desktop {

class DesktopJavaPart;

// The handlers of "com/lumora/lmrjavalib/KEGenericUtils" that the game calls so far. Connectivity
// is a switch (on by default) that tests and the host flip; links to open outside the game are
// recorded and logged, not opened. Safe from any thread.
class DesktopDeviceUtils {
public:
    DesktopDeviceUtils() = delete;

    static void setConnected(bool connected);
    static bool connected();
    // How often the game asked for the connection.
    static int connectivityQueries();
    static std::vector<std::string> openedLinks();
    // Connected again, nothing asked or opened.
    static void reset();
};

void registerDeviceUtils(DesktopJavaPart& javaPart);

}  // namespace desktop
