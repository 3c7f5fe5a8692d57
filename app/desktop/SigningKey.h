#pragma once

#include <optional>
#include <string>

namespace desktop {

// A key a desktop stand-in shares with the local game server through a key file: the sandbox store
// signs its receipts with one, the social network its login tokens with another.
class SigningKey {
public:
    SigningKey() = delete;

    // The file's key without its line end; nothing for no path, a file that cannot be read or an
    // empty key. Read at each use, so a key the server makes later is found.
    static std::optional<std::string> read(const std::string& path);
    // The base64 HMAC-SHA256 of the text under the key, as the game server checks it.
    static std::string sign(const std::string& key, const std::string& text);
};

}  // namespace desktop
