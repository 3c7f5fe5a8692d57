#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace lumora {

// Process-wide facts shared by every HTTP transfer of the framework: libcurl's global state, the
// length of a time-out second, and the TLS trust.
class NetworkSettings {
public:
    // Initialises libcurl's global state the first time; later calls do nothing. Safe from any
    // thread. Its clean-up runs at process exit, and only when no transfer is running then.
    static void initialiseLibrary();

    // Real milliseconds in one second of the network time-outs: 1000, except in tests, which
    // shrink it so that a 45-second time-out passes in a fraction of a second.
    static void setMillisecondsPerSecond(int milliseconds);
    static int millisecondsPerSecond();
    static std::int64_t toMilliseconds(std::int64_t seconds) { return seconds * millisecondsPerSecond(); }

    // A PEM file of certificates trusted besides the system's (empty: none). Verification of the
    // server's certificate and host name is never turned off.
    static void setExtraCABundle(const std::string& path);
    static std::string extraCABundle();
    // Sets the verification options and the extra bundle on a handle.
    static void applyTlsOptions(CURL* handle);

    // Counts a transfer as running for as long as it lives, so the exit clean-up can leave
    // libcurl alone while a detached worker still uses it.
    class TransferScope {
    public:
        TransferScope();
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;
    };
    static int runningTransfers();
};

}  // namespace lumora
