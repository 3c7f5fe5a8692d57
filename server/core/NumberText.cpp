/*
 * Strict readers of numbers from text, built on strtoll and strtod; out is written only on
 * success.
 */
#include "server/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace server {

bool parseWholeNumber(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error must go
    // first.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) {
        return false;
    }
    // "200.000" gives 200 and "200.5" stops at the 5 and is refused.
    if (*end == '.') {
        ++end;
        while (*end == '0') ++end;
    }
    if (*end != '\0') {
        return false;
    }
    out = value;
    return true;
}

bool parseRealNumber(const std::string& text, double& out) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The finite test refuses "inf" and "nan", which strtod reads.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace server
