/*
 * Hashes a string in one call through OpenSSL's EVP interface and spells the raw bytes as hex
 * text; the two named digests share one helper and differ in the algorithm they hand it.
 */
#include "server/core/HexDigest.h"

#include <openssl/evp.h>

namespace server {

namespace {

std::string digestOf(const std::string& text, const EVP_MD* type) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, type, nullptr) != 1) {
        // A failure comes back as an empty string; success gives 64 digits for SHA-256, 32 for
        // MD5.
        return std::string();
    }
    return HexDigest::of(digest, length);
}

}  // namespace

std::string HexDigest::of(const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

std::string HexDigest::sha256(const std::string& text) {
    return digestOf(text, EVP_sha256());
}

std::string HexDigest::md5(const std::string& text) {
    return digestOf(text, EVP_md5());
}

}  // namespace server
