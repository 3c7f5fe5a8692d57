#pragma once

#include <optional>
#include <string>

namespace server {

// Proof from the social network that a caller is signed in with a social-network id: the network's
// login token "ID.SIGNATURE", SIGNATURE the base64 HMAC-SHA256 of ID under the key the network and
// this server share. It travels in the HTTP layer under the JSON-RPC calls, as the header
// "X-Social-Token", so no call's parameters change. Without the token (or the key) no social-network
// id is taken on the client's word.
class SocialToken {
public:
    static constexpr const char* kHeader = "X-Social-Token";

    // The social-network id the token proves under the key; nothing for an empty key, a missing or
    // malformed token, or a signature the key did not make.
    static std::optional<std::string> verify(const std::string& token, const std::string& key);
    // The token of the id under the key, as the social network signs it.
    static std::string make(const std::string& id, const std::string& key);
};

}  // namespace server
