#pragma once

#include <string>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The handlers of "com/lumora/lmrjavalib/KEGenericUtils" on the desktop. The facts are this
// program's (tests may set them); the device id is made once per install and kept in the documents
// file kDeviceIdFile. Connectivity is a switch (on by default) and, while the server probe runs,
// also the last probe's success: the probe asks the game server on a thread of its own, so a caller
// never waits. Native alerts, the web view, the support page, links, the loader, the quit dialog and
// the screen's sleep mode are recorded in order with their texts and logged (printed as lines when
// the host asks), not shown. Safe from any thread.
class DesktopDeviceUtils {
public:
    static constexpr const char* kDeviceIdFile = "desktop-vendor-id";

    using Call = RecordedCall;

    DesktopDeviceUtils() = delete;

    static void setConnected(bool connected);
    static bool connected();
    // How often the game asked for the connection.
    static int connectivityQueries();
    // How often a method of the class was called.
    static int queries(const std::string& method);
    static std::vector<std::string> openedLinks();
    static std::vector<Call> calls();
    static void setGameVersion(const std::string& version);
    static void setDeviceModel(const std::string& model);
    static void setPlatform(const std::string& storeName);
    static void setFacebookAppId(const std::string& id);
    static std::string facebookAppId();
    static void setVersionName(const std::string& name);
    static std::string versionName();
    static void setAdvertisingIdentifier(const std::string& id);
    static void setPushRegistrationId(const std::string& id);
    // Replaces the kept device id for this process (the file stays as it is).
    static void setDeviceIdentifier(const std::string& id);
    // The kept device id, made (and written) when the file holds none; empty when it cannot be kept.
    static std::string deviceIdentifier();

    // Prints each recorded alert, page and link as a line on stdout ("alert: TITLE | MESSAGE",
    // "open: URL", ...), for a player at the window and for tests of the program.
    static void setPrintsLines(bool prints);

    // Asks the address every interval on the probe's thread until stopped; the first probe goes at
    // once, and until it answers the server counts as reached.
    static void startServerProbe(const std::string& url, int intervalMilliseconds);
    static void stopServerProbe();
    // Waits for a probe that starts after this call to finish; false when no probe runs.
    static bool waitForNextProbe();
    // How many probes have finished since the probe started.
    static int probesFinished();

    // Connected again, the facts of a new process, nothing asked, opened or shown, no probe.
    static void reset();
};

void registerDeviceUtils(DesktopJavaPart& javaPart);

}  // namespace desktop
