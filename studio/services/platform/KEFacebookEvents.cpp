#include "studio/services/platform/KEFacebookEvents.h"

namespace kestrane {

const std::string& KEFacebookEvents::FBSessionLoginSuccess() {
    static const std::string name = "FBSessionLoginSuccess";
    return name;
}

const std::string& KEFacebookEvents::FBSessionLoginFail() {
    static const std::string name = "FBSessionLoginFail";
    return name;
}

}  // namespace kestrane
