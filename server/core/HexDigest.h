#pragma once

#include <cstddef>
#include <string>

namespace server {

// Digests and random bytes as lower-case hex digits, the one form the server writes them in: the
// caller keys and their SHA-256, the club's MD5 signatures and the served files' checksums.
class HexDigest {
public:
    HexDigest() = delete;

    // Two digits a byte, high nibble first.
    static std::string of(const unsigned char* bytes, std::size_t size);
    static std::string sha256(const std::string& text);
    static std::string md5(const std::string& text);
};

}  // namespace server
