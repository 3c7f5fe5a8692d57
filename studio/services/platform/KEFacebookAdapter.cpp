#include "studio/services/platform/KEFacebookAdapter.h"

namespace kestrane {

KEFacebookAdapter* KEFacebookAdapter::GetInstance() {
    static KEFacebookAdapter instance;
    return &instance;
}

bool KEFacebookAdapter::IsLoggedIn() const {
    ++loginQueries_;
    return loggedIn_;
}

void KEFacebookAdapter::Reset() {
    loggedIn_ = false;
    loginQueries_ = 0;
}

}  // namespace kestrane
