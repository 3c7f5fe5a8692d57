#pragma once

#include <string>

namespace server {

// The key that proves a game id: 32 random bytes in hex, made when the server hands the id out.
// It travels in the HTTP layer under the JSON-RPC calls, as the cookie "glh_key"; the server
// keeps only its digest.
class CallerKey {
public:
    static constexpr const char* kCookieName = "glh_key";

    // A fresh key; throws StoreError when the system has no randomness to give.
    static std::string make();
    // The SHA-256 of the key, in hex.
    static std::string digest(const std::string& key);
    // 64 hex digits.
    static bool wellFormed(const std::string& key);
    // The key of a Cookie header ("a=b; glh_key=KEY"); empty when it holds none.
    static std::string fromCookieHeader(const std::string& header);
    // The Set-Cookie value that hands the key to the client.
    static std::string setCookie(const std::string& key);
};

}  // namespace server
