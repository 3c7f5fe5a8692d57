#pragma once

#include <string>

namespace host {

// The facts a phone would give the game, for this desktop: the game server's address from
// GLH_SERVER_URL, the version name, and a vendor id made once and kept in the documents folder, so
// that a second start is the same device to the game server.
class HostDevice {
public:
    static constexpr const char* kVendorIdFile = "desktop-vendor-id";

    // Call once the documents folder is set.
    static void configure();
    // The kept vendor id, made (and written) when there is none yet; empty when it cannot be kept.
    static std::string vendorId();
};

}  // namespace host
