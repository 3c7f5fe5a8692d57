#pragma once

namespace host {

// What a phone would give the game, for this desktop: the deployment settings from the GLH_*
// variables (GLH_SERVER_URL and the rest, see README), the version name, and for the length of a
// run the desktop Java part's ties to the game server: the connectivity probe and the remote
// content, and its alerts and links printed as lines.
class HostDevice {
public:
    static constexpr int kProbeIntervalMilliseconds = 5000;

    // Call once the documents folder is set.
    static void configure();
    static void startDesktopServices();
    static void stopDesktopServices();
};

}  // namespace host
