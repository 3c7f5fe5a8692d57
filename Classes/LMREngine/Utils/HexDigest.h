#pragma once

#include <cstddef>
#include <string>

namespace lumora {

// Digests as lower-case hex digits, the form the game server reads them in: the MD5s of the signed
// calls and downloads, and the SHA-256 of the player key that names a receipt's buyer.
class HexDigest {
public:
    HexDigest() = delete;

    // Two digits a byte, high nibble first.
    static std::string of(const unsigned char* bytes, std::size_t size);
    // Empty only when the crypto library refuses the digest.
    static std::string sha256(const std::string& text);
};

}  // namespace lumora
