#pragma once

#include <string>

namespace lumora {

// MD5 digests (RFC 1321): the signed calls of the JSON-RPC client, and the checks of downloaded
// files against the checksums the server gives.
class MD5 {
public:
    MD5() = delete;

    // The digest of the text's bytes up to its terminating NUL, as 32 lower-case hex digits.
    static std::string digestString(const char* text);
    // The digest of every byte of the file (NUL bytes included), as 32 lower-case hex digits; empty
    // when the file cannot be read. Reads in blocks, so large archives need no whole-file buffer.
    static std::string digestFile(const std::string& path);
};

}  // namespace lumora
