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

void KEGenericUtils::ShowLoader() {
    ++loaderCount_;
}

void KEGenericUtils::HideLoader() {
    // More hides than shows must not leave the next show unseen.
    if (loaderCount_ > 0) {
        --loaderCount_;
    }
}

void KEGenericUtils::Reset() {
    *this = KEGenericUtils();
}

}  // namespace kestrane
