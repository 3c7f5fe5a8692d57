#include "studio/services/platform/KEGenericUtils.h"

namespace kestrane {

KEGenericUtils* KEGenericUtils::GetInstance() {
    static KEGenericUtils instance;
    return &instance;
}

std::string KEGenericUtils::GetPlatform() const {
    ++platformQueries_;
    return platform_;
}

void KEGenericUtils::Reset() {
    platform_ = "android";
    os_ = "android";
    platformQueries_ = 0;
}

}  // namespace kestrane
