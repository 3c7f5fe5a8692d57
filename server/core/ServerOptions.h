#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace server {

// What the command line sets. Defaults: a free port, state in the working folder's
// "glimmerhall-server-state", the data folder the build assembles from server/data, no control
// endpoint, loopback only, five seconds for a request's headers and body to arrive, no HTTPS.
struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 0;
    std::string stateDir = "glimmerhall-server-state";
    std::string dataDir = GLH_SERVER_DEFAULT_DATA_DIR;
    bool control = false;
    std::chrono::milliseconds requestTimeout{5000};
    // Both set: an HTTPS listener with the same routes on a port of its own.
    std::string tlsCertificateFile;
    std::string tlsKeyFile;

    bool tls() const { return !tlsCertificateFile.empty(); }
    // The key receipts are signed with; without one every receipt is refused.
    std::string receiptKeyFile;
    // The key the rewards club's writes are signed with; without one every club write is refused.
    std::string clubKeyFile;
    // The key the social network signs its login tokens with; without one no social-network id is
    // linked to a game id.
    std::string socialKeyFile;

    // Parses argv[1..]; on a bad command line returns nothing and says why in error.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

}  // namespace server
