#pragma once

#include <string>

namespace lumora {

// The social network's login token of the signed-in player, which proves their social-network id to
// the game server. It rides in the HTTP layer under the JSON-RPC calls, as the header
// "X-Social-Token", so no call's parameters change; it goes to the game server's address only, is
// held in memory only and is never logged. Any thread.
class SocialProof {
public:
    static constexpr const char* kHeader = "X-Social-Token";

    // The token of the session signed in now; empty when none is (a guest).
    static void set(const std::string& token);
    // The header line for a request to the URL ("X-Social-Token: ..."); empty without a token, for
    // a URL outside the game server's base, or for a token that could break the header.
    static std::string headerFor(const std::string& url);
};

}  // namespace lumora
