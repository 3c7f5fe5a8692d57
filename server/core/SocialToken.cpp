/*
 * Makes and checks login tokens with PurchaseMethods::signature: verify recomputes the signature
 * of the id and compares it with the one given.
 */
#include "server/core/SocialToken.h"

#include <openssl/crypto.h>

#include "server/core/PurchaseMethods.h"

namespace server {

namespace {

constexpr size_t kMaxTokenLength = 512;

}  // namespace

std::optional<std::string> SocialToken::verify(const std::string& token, const std::string& key) {
    // Base64 has no dot, so the last one separates the signature even when the id contains dots.
    const size_t dot = token.rfind('.');
    if (key.empty() || token.size() > kMaxTokenLength || dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string id = token.substr(0, dot);
    const std::string given = token.substr(dot + 1);
    const std::string expected = PurchaseMethods::signature(key, id);
    // Sizes are compared first because CRYPTO_memcmp reads the same count from both; its time does
    // not depend on where the bytes differ.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) {
        return std::nullopt;
    }
    return id;
}

std::string SocialToken::make(const std::string& id, const std::string& key) {
    return id + "." + PurchaseMethods::signature(key, id);
}

}  // namespace server
