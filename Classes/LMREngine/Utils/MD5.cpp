#include "LMREngine/Utils/MD5.h"

#include <openssl/evp.h>

#include <cstring>

#include "engine/platform/Log.h"

namespace lumora {

std::string MD5::digestString(const char* text) {
    if (!text) {
        text = "";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text, std::strlen(text), digest, &length, EVP_md5(), nullptr) != 1) {
        // Only a crypto library that refuses MD5 outright gets here.
        engine::log(engine::LogPriority::Error, "MD5", "MD5 digest unavailable");
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    engine::log(engine::LogPriority::Debug, "MD5", "hex_output %s", hex.c_str());
    return hex;
}

}  // namespace lumora
