/*
 * Percent-encodes form texts byte by byte and draws random hex keys for uploads, with no state
 * kept between calls.
 */
#include "LMREngine/Utils/Network/LMRFormEncoding.h"

#include <cstdint>
#include <random>

namespace lumora {

std::string LMRFormEncoding::Encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // A plain char may be signed, and a negative value would index outside kHex; as unsigned,
        // byte 0xE9 becomes "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

std::string LMRFormEncoding::NewUploadKey() {
    static const char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string key;
    key.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        // Eight digits of four bits use up one 32-bit word, lowest bits first.
        for (int digit = 0; digit < 8; ++digit, bits >>= 4) {
            key += kHex[bits & 0x0f];
        }
    }
    return key;
}

}  // namespace lumora
