/*
 * Makes a random hex key, digests it, and carries it to and from a client as a cookie. The text
 * from make() goes out through setCookie() and comes back through fromCookieHeader(), which does
 * not judge its form; that is left to wellFormed().
 */
#include "server/core/CallerKey.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>

#include "server/core/HexDigest.h"
#include "server/core/PlayerStore.h"

namespace server {

namespace {

constexpr size_t kKeyBytes = 32;

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

std::string CallerKey::make() {
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, static_cast<int>(kKeyBytes)) != 1) {
        throw StoreError("no randomness for a key");
    }
    return HexDigest::of(bytes, kKeyBytes);
}

std::string CallerKey::digest(const std::string& key) {
    return HexDigest::sha256(key);
}

bool CallerKey::wellFormed(const std::string& key) {
    // Upper-case digits are refused, so a key has one spelling and thus one digest.
    return key.size() == kKeyBytes * 2 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string CallerKey::fromCookieHeader(const std::string& header) {
    const std::string name = std::string(kCookieName) + "=";
    size_t start = 0;
    while (start <= header.size()) {
        size_t end = header.find(';', start);
        // With no further semicolon the count is npos, which takes the rest of the header.
        const std::string pair = trimmed(header.substr(start, end == std::string::npos ? end : end - start));
        // The equals sign is part of the comparison, so "glh_key2=K" does not match; the first
        // match wins.
        if (pair.compare(0, name.size(), name) == 0) {
            return pair.substr(name.size());
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return std::string();
}

std::string CallerKey::setCookie(const std::string& key) {
    return std::string(kCookieName) + "=" + key + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace server
