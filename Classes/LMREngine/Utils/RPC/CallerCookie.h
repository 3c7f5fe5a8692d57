#pragma once

#include <string>

namespace lumora {

// The key the game server hands out with a game id, which proves the id on every later call. It
// comes and goes as the cookie "glh_key" of the HTTP layer under the JSON-RPC calls, so no call's
// parameters change. The key is kept with the player's other documents ("server-key.json", written
// whole or not at all), goes only to the host that gave it, and is never logged. Any thread.
class CallerCookie {
public:
    static constexpr const char* kName = "glh_key";
    static constexpr const char* kDocument = "server-key.json";

    // The "Cookie" header line for a request to the URL ("Cookie: glh_key=..."); empty when no key
    // is kept for its host.
    static std::string headerFor(const std::string& url);
    // Keeps the key of a "Set-Cookie: glh_key=..." header line of a reply from the URL; other
    // lines are ignored.
    static void takeHeader(const std::string& url, const std::string& headerLine);
    // Whether a key is kept in the documents folder.
    static bool has();
    // The SHA-256 (hex) of the kept key, which names the player to a store without giving the key
    // away, as a real store's obfuscated account id; empty without a key.
    static std::string accountId();

    // "HOST" of "scheme://HOST[:port]/...", in lower case.
    static std::string hostOf(const std::string& url);
};

}  // namespace lumora
