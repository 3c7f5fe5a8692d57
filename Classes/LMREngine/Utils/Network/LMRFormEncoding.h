#pragma once

#include <string>

namespace lumora {

// The application/x-www-form-urlencoded form of texts, and the random keys that uploads carry so a
// server stores a resent upload once.
class LMRFormEncoding {
public:
    LMRFormEncoding() = delete;

    // Every byte but the unreserved letters, digits, "-", ".", "_" and "~" as "%XX", so any standard
    // form decoder gives the text back exactly ("+" and spaces included).
    static std::string Encode(const std::string& text);
    // 32 lowercase hex digits from the system's random source: unique across runs, whatever seed the
    // game's random streams were given.
    static std::string NewUploadKey();
};

}  // namespace lumora
