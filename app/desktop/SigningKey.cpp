/*
 * Reads a shared key from a file and signs texts with it, holding no state between calls.
 */
#include "app/desktop/SigningKey.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/base/Base64.h"
#include "engine/files/FileUtils.h"

namespace desktop {

std::optional<std::string> SigningKey::read(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> key = engine::FileUtils::readFile(path);
    // Strips each trailing line break, so "abc\r\n" gives "abc"; spaces stay part of the key. A
    // file of line breaks alone ends up empty and counts as no key.
    while (key && !key->empty() && (key->back() == '\n' || key->back() == '\r')) {
        key->pop_back();
    }
    if (!key || key->empty()) {
        return std::nullopt;
    }
    return key;
}

std::string SigningKey::sign(const std::string& key, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    // The digest is raw bytes and may contain zeros, so the string is built with the length HMAC
    // filled in, 32 for SHA-256.
    return engine::base64Encode(std::string(reinterpret_cast<const char*>(digest), length));
}

}  // namespace desktop
