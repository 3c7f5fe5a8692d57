#pragma once

#include <string>

namespace lumora {

// MD5 digests (RFC 1321) for the signed calls of the JSON-RPC client.
class MD5 {
public:
    MD5() = delete;

    // The digest of the text's bytes up to its terminating NUL, as 32 lower-case hex digits.
    static std::string digestString(const char* text);
};

}  // namespace lumora
