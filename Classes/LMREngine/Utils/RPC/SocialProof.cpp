#include "LMREngine/Utils/RPC/SocialProof.h"

#include <algorithm>
#include <mutex>

#include "LMREngine/Utils/Network/ServerAddresses.h"

namespace lumora {

namespace {

std::mutex& tokenMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& token() {
    static std::string* kept = new std::string();  // read while the process ends
    return *kept;
}

// Printable ASCII without spaces: nothing that could end the header line or start another.
bool acceptable(const std::string& text) {
    return !text.empty() && text.size() <= 512 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

void SocialProof::set(const std::string& value) {
    std::lock_guard<std::mutex> lock(tokenMutex());
    token() = acceptable(value) ? value : std::string();
}

std::string SocialProof::headerFor(const std::string& url) {
    const std::string base = ServerAddresses::gameServerBase();
    if (base.empty() || url.compare(0, base.size(), base) != 0) {
        return std::string();
    }
    std::lock_guard<std::mutex> lock(tokenMutex());
    return token().empty() ? std::string() : std::string(kHeader) + ": " + token();
}

}  // namespace lumora
