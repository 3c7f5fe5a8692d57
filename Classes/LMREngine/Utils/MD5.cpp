/*
 * Hashes a text in one call or a file block by block through OpenSSL's EVP interface, and turns
 * the raw digest into hex with HexDigest. Failures come back as an empty string, so callers must
 * check for that before comparing checksums.
 */
#include "LMREngine/Utils/MD5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "LMREngine/Utils/HexDigest.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

void reportUnavailable() {
    // Only a crypto library that refuses MD5 outright gets here.
    engine::log(engine::LogPriority::Error, "MD5", "MD5 digest unavailable");
}

}  // namespace

std::string MD5::digestString(const char* text) {
    // A null pointer is hashed as the empty text, so it gives a digest and not the empty failure
    // result.
    if (!text) {
        text = "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text, std::strlen(text), digest, &length, EVP_md5(), nullptr) != 1) {
        reportUnavailable();
        return {};
    }
    std::string hex = HexDigest::of(digest, length);
    engine::log(engine::LogPriority::Debug, "MD5", "hex_output %s", hex.c_str());
    return hex;
}

std::string MD5::digestFile(const std::string& path) {
    // The smart pointer closes the file on every return path below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
    if (!file) {
        return {};
    }
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        reportUnavailable();
        return {};
    }
    unsigned char block[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        if (EVP_DigestUpdate(context.get(), block, got) != 1) {
            reportUnavailable();
            return {};
        }
    }
    // fread returns 0 both at the end and on a read error. Without this check, a half-read file
    // would yield a digest of only its first part.
    if (std::ferror(file.get())) {
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        reportUnavailable();
        return {};
    }
    return HexDigest::of(digest, length);
}

}  // namespace lumora
